#pragma once

#include <windows.h>

#include <d3d12.h>
#include <d3dcompiler.h>
#include <dxgi1_4.h>

#include <string>

// The entry points of d3d12.dll, dxgi.dll and the HLSL compiler, looked up when first asked for
// instead of imported: a Windows without Direct3D 12 (7, 8, some virtual machines) then gets the
// game's own message instead of the loader's missing-DLL dialogue.
struct D3D12Library {
    PFN_D3D12_CREATE_DEVICE createDevice = nullptr;
    HRESULT(WINAPI* serializeRootSignature)
    (const D3D12_ROOT_SIGNATURE_DESC*, D3D_ROOT_SIGNATURE_VERSION, ID3DBlob**, ID3DBlob**) = nullptr;
    HRESULT(WINAPI* createFactory)(REFIID, void**) = nullptr;
    pD3DCompile compile = nullptr;
    // Empty when every entry point was found; otherwise which DLL or function is missing.
    std::string missing;
};

// Loaded once per program; later calls return the same record.
const D3D12Library& d3d12Library();

// "HRESULT 0x887A0005": a result code as the player's message shows it.
std::string hresultText(HRESULT result);
// "CALL failed (HRESULT 0x887A0005)": the words a failed Direct3D call is reported with.
std::string d3d12CallFailure(const char* call, HRESULT result);
