/*
 * Loads the Direct3D 12, DXGI and HLSL compiler DLLs at run time and looks up the four entry
 * points the renderer calls, building one shared record on the first call to d3d12Library(). Each
 * load or lookup that fails writes its reason into `missing` only while that is still empty, so
 * the record names the first thing absent. The two text helpers word result codes for the player's
 * message.
 */
#include "D3D12Library.h"

#include <cstdio>

namespace {

// The address of `name` in `module` as the pointer type `T`; `missing` names what is absent.
template <class T>
void lookUp(HMODULE module, const char* dll, const char* name, T& entry, std::string& missing) {
    // A DLL that failed to load leaves its entries null; loadSystemLibrary has already written the
    // reason.
    if (!module) return;
    entry = reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    if (!entry && missing.empty()) missing = std::string(name) + " is missing from " + dll;
}

HMODULE loadSystemLibrary(const wchar_t* wide, const char* name, std::string& missing) {
    HMODULE module = LoadLibraryW(wide);
    if (!module && missing.empty()) missing = std::string(name) + " could not be loaded";
    return module;
}

D3D12Library load() {
    D3D12Library library;
    std::string& missing = library.missing;
    HMODULE d3d12 = loadSystemLibrary(L"d3d12.dll", "d3d12.dll", missing);
    HMODULE dxgi = loadSystemLibrary(L"dxgi.dll", "dxgi.dll", missing);
    HMODULE compiler = loadSystemLibrary(L"d3dcompiler_47.dll", "d3dcompiler_47.dll", missing);
    lookUp(d3d12, "d3d12.dll", "D3D12CreateDevice", library.createDevice, missing);
    lookUp(d3d12, "d3d12.dll", "D3D12SerializeRootSignature", library.serializeRootSignature, missing);
    lookUp(dxgi, "dxgi.dll", "CreateDXGIFactory1", library.createFactory, missing);
    lookUp(compiler, "d3dcompiler_47.dll", "D3DCompile", library.compile, missing);
    return library;
}

} // namespace

const D3D12Library& d3d12Library() {
    // A function-local static: built on the first call only, and the language makes that first
    // initialisation thread-safe.
    static const D3D12Library library = load();
    return library;
}

std::string hresultText(HRESULT result) {
    char code[24];
    // Masked to 32 bits so the code always prints as eight hex digits, whatever the width of
    // unsigned long; the 18 characters and the terminator fit in the buffer.
    std::snprintf(code, sizeof code, "HRESULT 0x%08lX", static_cast<unsigned long>(result) & 0xffffffffUL);
    return code;
}

std::string d3d12CallFailure(const char* call, HRESULT result) {
    return std::string(call) + " failed (" + hresultText(result) + ")";
}
