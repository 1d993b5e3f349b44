/*
 * Drives Direct3D 12 for the game through one global Renderer. init() finds the library, an
 * adapter and a device; start() then builds the queue, swap chain, descriptor heaps, root
 * signature, command lists, the mapped constant buffer and the fence. Each frame runs beginFrame,
 * clear, the shaders' draws and endFrame, which submits pending uploads, then the frame's list,
 * then presents; waitForGpu blocks on the fence and frees what finished frames no longer use.
 * Buffers keep a CPU copy beside an upload-heap resource. Any failure stops drawing and leaves its
 * text in `failure`.
 */
#include "Renderer.h"

#include <windows.h>

#include <d3d12.h>
#include <dxgi1_4.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "D3D12Library.h"
#include "DX12Window.h"
#include "GLShader.h"
#include "Texture.h"

// The one instance every draw goes through.
Renderer Renderer::renderer;

// The header's own structs must match the Direct3D layouts byte for byte, because beginFrame and
// createShaderHeaps copy them across with memcpy.
static_assert(sizeof(Renderer::CpuHandle) == sizeof(D3D12_CPU_DESCRIPTOR_HANDLE));
static_assert(sizeof(Renderer::Viewport) == sizeof(D3D12_VIEWPORT));
static_assert(sizeof(Renderer::Rect) == sizeof(D3D12_RECT));
static_assert(sizeof(Renderer::VertexBufferView) == sizeof(D3D12_VERTEX_BUFFER_VIEW));
static_assert(sizeof(Renderer::IndexBufferView) == sizeof(D3D12_INDEX_BUFFER_VIEW));
static_assert(sizeof(Renderer::SamplerDesc) == sizeof(D3D12_SAMPLER_DESC));
// Size alone would not catch a reordered field, so the offset of the last field is checked as
// well.
static_assert(offsetof(Renderer::SamplerDesc, maxLod) == offsetof(D3D12_SAMPLER_DESC, MaxLOD));

// Takes the lowest free slot from the sorted list of free ranges: the front range gives up its
// first slot and is removed once it has none left. With {5..7} it returns 5 and leaves {6..7};
// with {5..5} it returns 5 and leaves an empty list. False when nothing is free.
bool takeSlot(std::vector<SlotRange>& ranges, uint32_t& slot) {
    if (ranges.empty()) return false;
    slot = ranges.front().first;
    if (ranges.front().first + 1 <= ranges.front().last)
        ++ranges.front().first;
    else
        ranges.erase(ranges.begin());
    return true;
}

// Returns a slot to the sorted, non-overlapping list and merges it with its neighbours, so the
// ranges stay as few as possible. With {1..3, 5..7}, giving 4 joins both into {1..7}; giving 9 to
// {1..3} inserts {9..9} after it.
void giveSlot(std::vector<SlotRange>& ranges, uint32_t slot) {
    // `after` is the first range that starts beyond the slot, so only the range before it can
    // contain the slot or end right before it.
    auto after =
        std::find_if(ranges.begin(), ranges.end(), [slot](const SlotRange& r) { return r.first > slot; });
    if (after != ranges.begin() && std::prev(after)->last >= slot) return; // already free
    const bool joinsBefore = after != ranges.begin() && std::prev(after)->last + 1 == slot;
    const bool joinsAfter = after != ranges.end() && after->first == slot + 1;
    if (joinsBefore && joinsAfter) {
        std::prev(after)->last = after->last;
        ranges.erase(after);
    } else if (joinsBefore) {
        std::prev(after)->last = slot;
    } else if (joinsAfter) {
        after->first = slot;
    } else {
        ranges.insert(after, SlotRange{slot, slot});
    }
}

// The slot is only queued: a submitted frame may still sample through its view, so waitForGpu
// hands it back after the fence has been reached.
void Renderer::retireTextureSlot(uint32_t slot) {
    retiredTextureSlots.push_back(slot);
}

namespace {

// Releases a COM pointer and nulls it, so calling it on null or twice does nothing.
template <class T> void release(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

// A node mask of 1 selects the single GPU; page property and memory pool stay unknown, as the
// standard heap types require.
D3D12_HEAP_PROPERTIES heapProperties(D3D12_HEAP_TYPE type) {
    D3D12_HEAP_PROPERTIES heap = {};
    heap.Type = type;
    heap.CPUPageProperty = D3D12_CPU_PAGE_PROPERTY_UNKNOWN;
    heap.MemoryPoolPreference = D3D12_MEMORY_POOL_UNKNOWN;
    heap.CreationNodeMask = 1;
    heap.VisibleNodeMask = 1;
    return heap;
}

// One barrier moving every subresource of `resource` from `before` to `after`; the caller must
// pass the state the resource is really in.
D3D12_RESOURCE_BARRIER transition(ID3D12Resource* resource, D3D12_RESOURCE_STATES before,
                                  D3D12_RESOURCE_STATES after) {
    D3D12_RESOURCE_BARRIER barrier = {};
    barrier.Type = D3D12_RESOURCE_BARRIER_TYPE_TRANSITION;
    barrier.Flags = D3D12_RESOURCE_BARRIER_FLAG_NONE;
    barrier.Transition.pResource = resource;
    barrier.Transition.Subresource = D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES;
    barrier.Transition.StateBefore = before;
    barrier.Transition.StateAfter = after;
    return barrier;
}

// The first hardware adapter that offers feature level 11_0; null lets the device come from
// the default adapter.
IDXGIAdapter1* chooseAdapter(IDXGIFactory4* factory) {
    IDXGIAdapter1* adapter = nullptr;
    // EnumAdapters1 reports DXGI_ERROR_NOT_FOUND once the index passes the last adapter.
    for (UINT i = 0; factory->EnumAdapters1(i, &adapter) != DXGI_ERROR_NOT_FOUND; ++i) {
        DXGI_ADAPTER_DESC1 desc;
        adapter->GetDesc1(&desc);
        // With a null output pointer D3D12CreateDevice only tests whether a device could be made,
        // without making one.
        if (!(desc.Flags & DXGI_ADAPTER_FLAG_SOFTWARE) &&
            SUCCEEDED(d3d12Library().createDevice(adapter, D3D_FEATURE_LEVEL_11_0, __uuidof(ID3D12Device),
                                                  nullptr)))
            return adapter;
        // A rejected adapter is released before the next lookup overwrites the pointer; the chosen
        // one is returned with its reference held for the caller.
        release(adapter);
    }
    return nullptr;
}

// Sampler i: mirror, wrap, clamp, border (the texture wrap modes in order), linear for
// 0 to 3 and point for 4 to 7.
constexpr D3D12_TEXTURE_ADDRESS_MODE samplerAddressModes[4] = {
    D3D12_TEXTURE_ADDRESS_MODE_MIRROR, D3D12_TEXTURE_ADDRESS_MODE_WRAP, D3D12_TEXTURE_ADDRESS_MODE_CLAMP,
    D3D12_TEXTURE_ADDRESS_MODE_BORDER};

} // namespace

// Fills the prepared sampler descriptions before any device exists; createShaderHeaps writes them
// into their heaps later. i % 4 picks the address mode and i < 4 the filter, so sampler 6 is
// point-filtered clamp.
Renderer::Renderer() {
    for (unsigned i = 0; i < preparedSamplers; ++i) {
        SamplerDesc& s = samplerDescs[i];
        s.filter = i < 4 ? D3D12_FILTER_MIN_MAG_MIP_LINEAR : D3D12_FILTER_MIN_MAG_MIP_POINT;
        s.addressU = s.addressV = s.addressW = samplerAddressModes[i % 4];
        s.mipLodBias = 0;
        s.maxAnisotropy = 1;
        s.comparison = D3D12_COMPARISON_FUNC_NEVER;
        s.minLod = 0;
        // No upper limit on the mip level a sampler may read.
        s.maxLod = D3D12_FLOAT32_MAX;
    }
}

// Unmaps the constant buffer before releasing it, then releases every object this renderer holds,
// the device last.
Renderer::~Renderer() {
    if (constantBuffer && constantData) constantBuffer->Unmap(0, nullptr);
    constantData = nullptr;
    // Staging buffers of uploads that were never flushed still belong to the renderer.
    for (unsigned i = 0; i < pendingUploadCount; ++i)
        release(pendingUploads[i]);
    for (const auto& [handle, input] : vertexInputs)
        if (input.buffer) input.buffer->Release();
    for (const auto& [handle, indices] : indexBuffers)
        if (indices.buffer) indices.buffer->Release();
    for (ID3D12Resource*& b : retiredBuffers)
        release(b);
    for (ID3D12DescriptorHeap*& h : samplerHeaps)
        release(h);
    for (ID3D12Resource*& r : renderTargets)
        release(r);
    release(constantBuffer);
    release(commandList);
    release(uploadCommandList);
    release(commandAllocator);
    release(uploadAllocator);
    release(fence);
    if (fenceEvent) CloseHandle(fenceEvent);
    release(depthBuffer);
    release(rootSignature);
    release(cbvSrvHeap);
    release(rtvHeap);
    release(dsvHeap);
    release(swapChain);
    release(commandQueue);
    release(device);
}

// A committed buffer in the upload heap, created in GENERIC_READ as upload resources must be; zero
// bytes become one, since a resource needs a width. Without a device no call is made: `result`
// gets E_POINTER and null is returned.
ID3D12Resource* Renderer::createUploadBuffer(uint64_t bytes, long* result) {
    D3D12_HEAP_PROPERTIES heap = heapProperties(D3D12_HEAP_TYPE_UPLOAD);
    D3D12_RESOURCE_DESC desc = {};
    desc.Dimension = D3D12_RESOURCE_DIMENSION_BUFFER;
    desc.Width = std::max<uint64_t>(bytes, 1);
    desc.Height = 1;
    desc.DepthOrArraySize = 1;
    desc.MipLevels = 1;
    desc.Format = DXGI_FORMAT_UNKNOWN;
    desc.SampleDesc.Count = 1;
    desc.Layout = D3D12_TEXTURE_LAYOUT_ROW_MAJOR;
    ID3D12Resource* buffer = nullptr;
    HRESULT made = E_POINTER;
    if (device)
        made = device->CreateCommittedResource(&heap, D3D12_HEAP_FLAG_NONE, &desc,
                                               D3D12_RESOURCE_STATE_GENERIC_READ, nullptr,
                                               __uuidof(ID3D12Resource), reinterpret_cast<void**>(&buffer));
    if (result) *result = made;
    return buffer;
}

// Slot n lies n descriptor sizes past the heap start: with a size of 32, slot 3 is start + 96.
uint64_t Renderer::gpuDescriptor(uint32_t slot) const {
    return cbvSrvHeap->GetGPUDescriptorHandleForHeapStart().ptr + uint64_t(slot) * cbvSrvDescriptorSize;
}

// The CPU address of the same slot, through which views are written into it.
size_t Renderer::cpuDescriptor(uint32_t slot) const {
    return cbvSrvHeap->GetCPUDescriptorHandleForHeapStart().ptr + size_t(slot) * cbvSrvDescriptorSize;
}

// ------------------------------------------------------------------------------------------------
// Start-up

namespace {

// A direct queue takes draw and copy work alike, so the frame's list and the upload list share it.
D3D12_COMMAND_QUEUE_DESC directQueue() {
    D3D12_COMMAND_QUEUE_DESC queueDesc = {};
    queueDesc.Type = D3D12_COMMAND_LIST_TYPE_DIRECT;
    queueDesc.Priority = D3D12_COMMAND_QUEUE_PRIORITY_NORMAL;
    queueDesc.Flags = D3D12_COMMAND_QUEUE_FLAG_NONE;
    return queueDesc;
}

// A flip-model swap chain of `count` RGBA buffers.
DXGI_SWAP_CHAIN_DESC1 swapChainDesc(UINT width, UINT height, UINT count) {
    DXGI_SWAP_CHAIN_DESC1 swapDesc = {};
    swapDesc.Width = width;
    swapDesc.Height = height;
    swapDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    swapDesc.Stereo = FALSE;
    swapDesc.SampleDesc.Count = 1;
    swapDesc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    swapDesc.BufferCount = count;
    swapDesc.Scaling = DXGI_SCALING_STRETCH;
    // Flip-model chains need at least two buffers and a sample count of 1.
    swapDesc.SwapEffect = DXGI_SWAP_EFFECT_FLIP_DISCARD;
    swapDesc.AlphaMode = DXGI_ALPHA_MODE_UNSPECIFIED;
    return swapDesc;
}

D3D12_DESCRIPTOR_HEAP_DESC heapDesc(D3D12_DESCRIPTOR_HEAP_TYPE type, UINT count,
                                    D3D12_DESCRIPTOR_HEAP_FLAGS flags) {
    D3D12_DESCRIPTOR_HEAP_DESC desc = {};
    desc.NumDescriptors = count;
    desc.Type = type;
    desc.Flags = flags;
    return desc;
}

// Serialises the one root signature of every pipeline into `signature`. Root parameters: 0 t0
// (pixel), 1 b0 (all stages), 2 s0 (pixel), 3 t1 (pixel); each a table of one descriptor.
HRESULT serializeRootSignature(ID3DBlob*& signature) {
    D3D12_DESCRIPTOR_RANGE ranges[4] = {};
    const D3D12_DESCRIPTOR_RANGE_TYPE rangeTypes[4] = {
        D3D12_DESCRIPTOR_RANGE_TYPE_SRV, D3D12_DESCRIPTOR_RANGE_TYPE_CBV, D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER,
        D3D12_DESCRIPTOR_RANGE_TYPE_SRV};
    // Only the fourth table uses register 1 (t1); the other three use register 0 of their own
    // kind.
    const UINT registers[4] = {0, 0, 0, 1};
    const D3D12_SHADER_VISIBILITY visibility[4] = {D3D12_SHADER_VISIBILITY_PIXEL, D3D12_SHADER_VISIBILITY_ALL,
                                                   D3D12_SHADER_VISIBILITY_PIXEL,
                                                   D3D12_SHADER_VISIBILITY_PIXEL};
    D3D12_ROOT_PARAMETER parameters[4] = {};
    for (int i = 0; i < 4; ++i) {
        ranges[i].RangeType = rangeTypes[i];
        ranges[i].NumDescriptors = 1;
        ranges[i].BaseShaderRegister = registers[i];
        ranges[i].RegisterSpace = 0;
        // Each range opens its own table, so appending puts it at offset 0.
        ranges[i].OffsetInDescriptorsFromTableStart = D3D12_DESCRIPTOR_RANGE_OFFSET_APPEND;
        parameters[i].ParameterType = D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE;
        parameters[i].DescriptorTable.NumDescriptorRanges = 1;
        parameters[i].DescriptorTable.pDescriptorRanges = &ranges[i];
        parameters[i].ShaderVisibility = visibility[i];
    }
    D3D12_ROOT_SIGNATURE_DESC rootDesc = {};
    rootDesc.NumParameters = 4;
    rootDesc.pParameters = parameters;
    // Without this flag pipelines could not read vertex buffers through an input layout.
    rootDesc.Flags = D3D12_ROOT_SIGNATURE_FLAG_ALLOW_INPUT_ASSEMBLER_INPUT_LAYOUT;
    ID3DBlob* signatureError = nullptr;
    const HRESULT result = d3d12Library().serializeRootSignature(&rootDesc, D3D_ROOT_SIGNATURE_VERSION_1,
                                                                 &signature, &signatureError);
    // The error blob's text is dropped; only the result code reaches check().
    release(signatureError);
    return result;
}

// These four codes mean the device itself is gone; failInPlay words its message differently for
// them.
bool deviceLost(HRESULT result) {
    return result == DXGI_ERROR_DEVICE_REMOVED || result == DXGI_ERROR_DEVICE_RESET ||
           result == DXGI_ERROR_DEVICE_HUNG || result == DXGI_ERROR_DRIVER_INTERNAL_ERROR;
}

} // namespace

// Keeps the first failure only, so a chain of failing calls reports the call that started it.
bool Renderer::check(long result, const char* call) {
    if (SUCCEEDED(result)) return true;
    if (failure.empty()) failure = d3d12CallFailure(call, result);
    return false;
}

// For failures during play: a failure already recorded wins and nothing is added. Otherwise the
// text says whether the device was lost, names the call, and appends the device's removal reason
// when it reports one.
void Renderer::failInPlay(long result, const char* call) {
    if (!failure.empty()) return;
    failure = deviceLost(result) ? "The Direct3D 12 device was lost: " : "Direct3D 12 stopped drawing: ";
    failure += d3d12CallFailure(call, result);
    if (device) {
        const HRESULT reason = device->GetDeviceRemovedReason();
        if (FAILED(reason)) failure += ", removed with " + hresultText(reason);
    }
}

// start() takes the swap-chain size from `viewport`, so a viewPort call made before init decides
// the first buffer size.
bool Renderer::init() {
    failure.clear();
    const D3D12Library& library = d3d12Library();
    if (!library.missing.empty()) {
        failure = "Direct3D 12 is not available: " + library.missing;
        return false;
    }
    IDXGIFactory4* factory = nullptr;
    if (!check(library.createFactory(__uuidof(IDXGIFactory4), reinterpret_cast<void**>(&factory)),
               "CreateDXGIFactory1")) {
        // check() already put the call's words into `failure`; the prefix turns them into the
        // player's message.
        failure = "Direct3D 12 is not available: " + failure;
        return false;
    }
    // A null adapter makes D3D12CreateDevice use the default adapter.
    IDXGIAdapter1* adapter = chooseAdapter(factory);
    const HRESULT created = library.createDevice(adapter, D3D_FEATURE_LEVEL_11_0, __uuidof(ID3D12Device),
                                                 reinterpret_cast<void**>(&device));
    release(adapter);
    if (FAILED(created) || !device) {
        release(factory);
        failure = "Direct3D 12 is not available: " + d3d12CallFailure("D3D12CreateDevice", created);
        return false;
    }
    // The factory is needed only to make the swap chain, so it is released whatever start()
    // returns.
    const bool started = start(factory);
    release(factory);
    if (!started) failure = "Direct3D 12 could not start: " + failure;
    return started;
}

// Everything after the device; each failed call is named in `failure`.
bool Renderer::start(IDXGIFactory4* factory) {
    const D3D12_COMMAND_QUEUE_DESC queueDesc = directQueue();
    if (!check(device->CreateCommandQueue(&queueDesc, __uuidof(ID3D12CommandQueue),
                                          reinterpret_cast<void**>(&commandQueue)),
               "ID3D12Device::CreateCommandQueue"))
        return false;
    const UINT width = static_cast<UINT>(viewport.width);
    const UINT height = static_cast<UINT>(viewport.height);
    if (!createSwapChain(factory, width, height)) return false;
    // A flip-model chain need not begin at buffer 0, so the current index is asked for.
    frameIndex = swapChain->GetCurrentBackBufferIndex();

    D3D12_DESCRIPTOR_HEAP_DESC rtvDesc =
        heapDesc(D3D12_DESCRIPTOR_HEAP_TYPE_RTV, frameCount, D3D12_DESCRIPTOR_HEAP_FLAG_NONE);
    D3D12_DESCRIPTOR_HEAP_DESC dsvDesc =
        heapDesc(D3D12_DESCRIPTOR_HEAP_TYPE_DSV, 1, D3D12_DESCRIPTOR_HEAP_FLAG_NONE);
    if (!check(device->CreateDescriptorHeap(&rtvDesc, __uuidof(ID3D12DescriptorHeap),
                                            reinterpret_cast<void**>(&rtvHeap)),
               "ID3D12Device::CreateDescriptorHeap (render targets)") ||
        !check(device->CreateDescriptorHeap(&dsvDesc, __uuidof(ID3D12DescriptorHeap),
                                            reinterpret_cast<void**>(&dsvHeap)),
               "ID3D12Device::CreateDescriptorHeap (depth)"))
        return false;
    // Descriptor sizes depend on the hardware, so render-target views are stepped by the size the
    // device reports.
    rtvDescriptorSize = device->GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE_RTV);
    if (!createSizedTargets(width, height)) return false;
    if (!check(device->CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE_DIRECT,
                                              __uuidof(ID3D12CommandAllocator),
                                              reinterpret_cast<void**>(&commandAllocator)),
               "ID3D12Device::CreateCommandAllocator"))
        return false;
    // Order matters: createConstantViews writes into the heap createShaderHeaps makes, and
    // createCommandLists uses the allocator created just above.
    if (!createRootSignature() || !createShaderHeaps() || !createCommandLists() || !createConstantViews())
        return false;
    pendingUploadCount = 0;
    // The fence exists from the start, so a first pass that draws nothing can still wait.
    return createFence();
}

// A flip-model swap chain of frameCount buffers on the window (Alt+Enter left to the window).
bool Renderer::createSwapChain(IDXGIFactory4* factory, uint32_t width, uint32_t height) {
    HWND hWnd = window ? static_cast<HWND>(window->hWnd) : nullptr;
    const DXGI_SWAP_CHAIN_DESC1 swapDesc = swapChainDesc(width, height, frameCount);
    IDXGISwapChain1* swapChain1 = nullptr;
    if (!check(factory->CreateSwapChainForHwnd(commandQueue, hWnd, &swapDesc, nullptr, nullptr, &swapChain1),
               "IDXGIFactory::CreateSwapChainForHwnd"))
        return false;
    factory->MakeWindowAssociation(hWnd, DXGI_MWA_NO_ALT_ENTER);
    // Version 3 is needed for GetCurrentBackBufferIndex; the version 1 reference is dropped
    // whether or not the query worked.
    const HRESULT asked =
        swapChain1->QueryInterface(__uuidof(IDXGISwapChain3), reinterpret_cast<void**>(&swapChain));
    release(swapChain1);
    return check(asked, "IDXGISwapChain1::QueryInterface (IDXGISwapChain3)");
}

bool Renderer::createRootSignature() {
    ID3DBlob* signature = nullptr;
    // The blob may still be null after a failure; release() allows that.
    if (!check(serializeRootSignature(signature), "D3D12SerializeRootSignature")) {
        release(signature);
        return false;
    }
    const HRESULT made =
        device->CreateRootSignature(0, signature->GetBufferPointer(), signature->GetBufferSize(),
                                    __uuidof(ID3D12RootSignature), reinterpret_cast<void**>(&rootSignature));
    release(signature);
    return check(made, "ID3D12Device::CreateRootSignature");
}

// The shader-visible heaps: the views of textures and constants, and one heap per sampler,
// the prepared samplers written into theirs.
bool Renderer::createShaderHeaps() {
    // Every texture and constant view lives in this one heap; slots are indices into it.
    D3D12_DESCRIPTOR_HEAP_DESC viewsDesc = heapDesc(D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV, descriptorCount,
                                                    D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE);
    if (!check(device->CreateDescriptorHeap(&viewsDesc, __uuidof(ID3D12DescriptorHeap),
                                            reinterpret_cast<void**>(&cbvSrvHeap)),
               "ID3D12Device::CreateDescriptorHeap (views)"))
        return false;
    cbvSrvDescriptorSize = device->GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV);
    // A heap of one descriptor for each sampler; heaps past the prepared samplers are created
    // empty here.
    D3D12_DESCRIPTOR_HEAP_DESC samplerDesc =
        heapDesc(D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER, 1, D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE);
    for (unsigned i = 0; i < samplerCount; ++i) {
        if (!check(device->CreateDescriptorHeap(&samplerDesc, __uuidof(ID3D12DescriptorHeap),
                                                reinterpret_cast<void**>(&samplerHeaps[i])),
                   "ID3D12Device::CreateDescriptorHeap (sampler)"))
            return false;
        if (i < preparedSamplers) {
            D3D12_SAMPLER_DESC desc;
            // The header's struct matches D3D12_SAMPLER_DESC, as the asserts at the top check, so
            // a byte copy converts it.
            std::memcpy(&desc, &samplerDescs[i], sizeof desc);
            device->CreateSampler(&desc, samplerHeaps[i]->GetCPUDescriptorHandleForHeapStart());
        }
    }
    return true;
}

// The frame's command list, left open for the first frame, and the uploads' list with its own
// allocator.
bool Renderer::createCommandLists() {
    // A new command list starts open, which frameListOpen records below so the first beginFrame
    // does not reset it.
    if (!check(device->CreateCommandList(0, D3D12_COMMAND_LIST_TYPE_DIRECT, commandAllocator, nullptr,
                                         __uuidof(ID3D12GraphicsCommandList),
                                         reinterpret_cast<void**>(&commandList)),
               "ID3D12Device::CreateCommandList") ||
        !check(device->CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE_DIRECT,
                                              __uuidof(ID3D12CommandAllocator),
                                              reinterpret_cast<void**>(&uploadAllocator)),
               "ID3D12Device::CreateCommandAllocator (uploads)") ||
        !check(device->CreateCommandList(0, D3D12_COMMAND_LIST_TYPE_DIRECT, uploadAllocator, nullptr,
                                         __uuidof(ID3D12GraphicsCommandList),
                                         reinterpret_cast<void**>(&uploadCommandList)),
               "ID3D12Device::CreateCommandList (uploads)"))
        return false;
    frameListOpen = true;
    return true;
}

// The constant buffer, mapped for good, and a view on each of its slots.
bool Renderer::createConstantViews() {
    long made = 0;
    constantBuffer = createUploadBuffer(constantBufferSize, &made);
    if (!check(made, "ID3D12Device::CreateCommittedResource (constants)")) return false;
    // Mapped for the whole program: upload-heap memory may stay mapped, and the destructor unmaps
    // it.
    D3D12_RANGE whole = {0, constantBufferSize};
    void* mapped = nullptr;
    if (!check(constantBuffer->Map(0, &whole, &mapped), "ID3D12Resource::Map (constants)")) return false;
    constantData = static_cast<unsigned char*>(mapped);
    // Slot i of the constant range views constantSlotSize bytes from offset i * constantSlotSize;
    // with 512-byte slots, slot 2 starts at byte 1024. Constant views must be 256-byte aligned in
    // address and size, so the slot size has to be a multiple of 256.
    for (unsigned i = 0; i <= constantSlotLast - constantSlotFirst; ++i) {
        D3D12_CONSTANT_BUFFER_VIEW_DESC view = {};
        view.BufferLocation = constantBuffer->GetGPUVirtualAddress() + uint64_t(i) * constantSlotSize;
        view.SizeInBytes = constantSlotSize;
        D3D12_CPU_DESCRIPTOR_HANDLE at = {cpuDescriptor(constantSlotFirst + i)};
        device->CreateConstantBufferView(&view, at);
    }
    return true;
}

// The views of the swap-chain buffers and a depth buffer of their size. The buffers themselves
// must already have that size (creation or ResizeBuffers).
bool Renderer::createSizedTargets(uint32_t width, uint32_t height) {
    // One render-target view per swap-chain buffer, stepped by the device's descriptor size.
    D3D12_CPU_DESCRIPTOR_HANDLE rtv = rtvHeap->GetCPUDescriptorHandleForHeapStart();
    for (UINT i = 0; i < frameCount; ++i) {
        if (!check(swapChain->GetBuffer(i, __uuidof(ID3D12Resource),
                                        reinterpret_cast<void**>(&renderTargets[i])),
                   "IDXGISwapChain::GetBuffer"))
            return false;
        device->CreateRenderTargetView(renderTargets[i], nullptr, rtv);
        rtv.ptr += rtvDescriptorSize;
    }

    // A depth buffer of an earlier size, before a resize, is released first.
    release(depthBuffer);
    D3D12_HEAP_PROPERTIES defaultHeap = heapProperties(D3D12_HEAP_TYPE_DEFAULT);
    D3D12_RESOURCE_DESC depthDesc = {};
    depthDesc.Dimension = D3D12_RESOURCE_DIMENSION_TEXTURE2D;
    depthDesc.Width = width;
    depthDesc.Height = height;
    depthDesc.DepthOrArraySize = 1;
    depthDesc.MipLevels = 0;
    depthDesc.Format = DXGI_FORMAT_D32_FLOAT;
    depthDesc.SampleDesc.Count = 1;
    depthDesc.Layout = D3D12_TEXTURE_LAYOUT_UNKNOWN;
    depthDesc.Flags = D3D12_RESOURCE_FLAG_ALLOW_DEPTH_STENCIL;
    // The optimised clear value matches the depth of 1 that clear() writes.
    D3D12_CLEAR_VALUE depthClear = {};
    depthClear.Format = DXGI_FORMAT_D32_FLOAT;
    depthClear.DepthStencil.Depth = 1.0f;
    depthClear.DepthStencil.Stencil = 0;
    if (!check(device->CreateCommittedResource(
                   &defaultHeap, D3D12_HEAP_FLAG_NONE, &depthDesc, D3D12_RESOURCE_STATE_DEPTH_WRITE,
                   &depthClear, __uuidof(ID3D12Resource), reinterpret_cast<void**>(&depthBuffer)),
               "ID3D12Device::CreateCommittedResource (depth)"))
        return false;
    D3D12_DEPTH_STENCIL_VIEW_DESC dsvDesc = {};
    dsvDesc.Format = DXGI_FORMAT_D32_FLOAT;
    dsvDesc.ViewDimension = D3D12_DSV_DIMENSION_TEXTURE2D;
    dsvDesc.Texture2D.MipSlice = 0;
    dsvDesc.Flags = D3D12_DSV_FLAG_NONE;
    device->CreateDepthStencilView(depthBuffer, &dsvDesc, dsvHeap->GetCPUDescriptorHandleForHeapStart());
    // Recorded so resizeTargets can tell when the viewport has a different size.
    targetWidth = width;
    targetHeight = height;
    return true;
}

bool Renderer::createFence() {
    release(fence);
    if (!check(device->CreateFence(0, D3D12_FENCE_FLAG_NONE, __uuidof(ID3D12Fence),
                                   reinterpret_cast<void**>(&fence)),
               "ID3D12Device::CreateFence"))
        return false;
    // The new fence reads 0, so the first signal uses 1.
    fenceValue = 1;
    // The auto-reset event is kept when the fence is made again.
    if (!fenceEvent) fenceEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // The Win32 error becomes an HRESULT so check() words it like the other failures.
    if (!fenceEvent) check(HRESULT_FROM_WIN32(GetLastError()), "CreateEventW (fence)");
    return fenceEvent != nullptr;
}

// ------------------------------------------------------------------------------------------------
// Frame cycle

void Renderer::viewPort(int, int, int width, int height) {
    // The position arguments are ignored: the viewport always starts at the target's corner.
    viewport = {0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, 1.0f};
    scissorRect = {0, 0, width, height};
    // The swap-chain buffers, their views and the depth buffer follow at the next beginFrame:
    // size messages can arrive at any time, also while the window is being created.
}

void Renderer::resizeTargets() {
    const uint32_t width = static_cast<uint32_t>(viewport.width);
    const uint32_t height = static_cast<uint32_t>(viewport.height);
    // A minimised window reports a size of 0: the buffers keep the last size meanwhile.
    if (!swapChain || width == 0 || height == 0 || (width == targetWidth && height == targetHeight)) return;
    // Nothing submitted may still use the old buffers, and the swap chain can resize its buffers
    // only once every reference to them is gone.
    waitForFence();
    for (ID3D12Resource*& target : renderTargets)
        release(target);
    const HRESULT resized =
        swapChain->ResizeBuffers(frameCount, width, height, DXGI_FORMAT_R8G8B8A8_UNORM, 0);
    // ResizeBuffers failing during play stops drawing through failInPlay, with the device's
    // removal reason if there is one.
    if (FAILED(resized)) return failInPlay(resized, "IDXGISwapChain::ResizeBuffers");
    if (!createSizedTargets(width, height)) {
        // createSizedTargets has named its failing call through check(); the prefix marks it as a
        // failure during play.
        failure = "Direct3D 12 stopped drawing: " + failure;
        return;
    }
    // After ResizeBuffers the current back buffer may be any of them.
    frameIndex = swapChain->GetCurrentBackBufferIndex();
}

void Renderer::beginFrame() {
    // Without a command list, or after any failure, the frame records nothing; clear() and
    // endFrame check the same.
    if (!commandList || !failure.empty()) return;
    resizeTargets();
    if (!failure.empty()) return;
    // The list is reset only once endFrame has closed it; the first frame records into the list as
    // created.
    if (!frameListOpen) {
        commandAllocator->Reset();
        commandList->Reset(commandAllocator, nullptr);
        frameListOpen = true;
    }
    // The back buffer comes out of presentation in PRESENT state and must become a render target
    // before drawing.
    D3D12_RESOURCE_BARRIER barrier = transition(renderTargets[frameIndex], D3D12_RESOURCE_STATE_PRESENT,
                                                D3D12_RESOURCE_STATE_RENDER_TARGET);
    commandList->ResourceBarrier(1, &barrier);
    // A reset list has no heaps or root signature, so both are set again every frame.
    commandList->SetDescriptorHeaps(1, &cbvSrvHeap);
    commandList->SetGraphicsRootSignature(rootSignature);
    D3D12_VIEWPORT vp;
    // Viewport and Rect match the Direct3D structs, as asserted above, so a byte copy is enough.
    std::memcpy(&vp, &viewport, sizeof vp);
    commandList->RSSetViewports(1, &vp);
    D3D12_RECT scissor;
    std::memcpy(&scissor, &scissorRect, sizeof scissor);
    commandList->RSSetScissorRects(1, &scissor);
    // The handles are also kept in rtvHandle and dsvHandle, which clear() reads.
    rtvHandle.ptr =
        rtvHeap->GetCPUDescriptorHandleForHeapStart().ptr + size_t(frameIndex) * rtvDescriptorSize;
    dsvHandle.ptr = dsvHeap->GetCPUDescriptorHandleForHeapStart().ptr;
    D3D12_CPU_DESCRIPTOR_HANDLE rtv = {rtvHandle.ptr};
    D3D12_CPU_DESCRIPTOR_HANDLE dsv = {dsvHandle.ptr};
    commandList->OMSetRenderTargets(1, &rtv, FALSE, &dsv);
    commandList->IASetPrimitiveTopology(D3D_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    // The root arguments and the heaps set by the previous frame's binds are gone.
    Texture::bound = nullptr;
    Texture::currentSampler = Texture::noSampler;
    // Counted afresh each frame, so endFrame reports only this frame's dropped draws.
    droppedDraws = 0;
}

// Clears the current target to clearColor and the depth to 1, the far plane.
void Renderer::clear() {
    if (!commandList || !frameListOpen || !failure.empty()) return;
    D3D12_CPU_DESCRIPTOR_HANDLE rtv = {rtvHandle.ptr};
    D3D12_CPU_DESCRIPTOR_HANDLE dsv = {dsvHandle.ptr};
    commandList->ClearRenderTargetView(rtv, clearColor, 0, nullptr);
    commandList->ClearDepthStencilView(dsv, D3D12_CLEAR_FLAG_DEPTH, 1.0f, 0, 0, nullptr);
}

// Depth testing is part of the pipeline state (each shader has one with and one without), so the
// bound shader is bound again.
void Renderer::enableDepthTest(bool on) {
    depthEnabled = on;
    if (Shader::bound) Shader::bound->bind();
}

// Depth writes have no switch of their own: the mask follows the depth test.
void Renderer::enableDepthMask(bool on) {
    enableDepthTest(on);
}

void Renderer::endFrame() {
    // The free list becomes the one full range again, so the next frame can take every constant
    // slot.
    constantSlots.assign(1, SlotRange{constantSlotFirst, constantSlotLast});
    // Draws that found no free constant slot are reported once per frame with the number of slots
    // there are.
    if (droppedDraws > 0)
        std::fprintf(stderr, "d3d12: %u draws left out of this frame: all %u constant slots were taken\n",
                     droppedDraws, constantSlotLast - constantSlotFirst + 1);
    if (!commandList || !frameListOpen || !failure.empty()) return;
    // A capture leaves the target in PRESENT state itself, so it takes the place of the usual
    // barrier.
    if (captureNextFrame) {
        captureNextFrame = false;
        recordCapture();
    } else {
        D3D12_RESOURCE_BARRIER barrier = transition(
            renderTargets[frameIndex], D3D12_RESOURCE_STATE_RENDER_TARGET, D3D12_RESOURCE_STATE_PRESENT);
        commandList->ResourceBarrier(1, &barrier);
    }
    // Marked closed even when Close fails; failInPlay then stops every later frame.
    frameListOpen = false;
    const HRESULT closed = commandList->Close();
    if (FAILED(closed)) return failInPlay(closed, "ID3D12GraphicsCommandList::Close");
    // flushUploads waits on the fence, so the uploads have finished before the frame that may read
    // them is submitted.
    if (uploadPending) {
        uploadPending = false;
        flushUploads();
    }
    ID3D12CommandList* lists[] = {commandList};
    commandQueue->ExecuteCommandLists(1, lists);
    // A sync interval of 1 waits for the vertical blank, so frames are paced by the display's
    // refresh.
    const HRESULT presented = swapChain->Present(1, 0);
    if (FAILED(presented)) failInPlay(presented, "IDXGISwapChain::Present");
}

// Signals the next fence value on the queue and blocks until the GPU reaches it, that is, until
// all work submitted before has run.
void Renderer::waitForFence() {
    if (!fence || !commandQueue || !failure.empty()) return;
    const uint64_t v = fenceValue;
    const HRESULT signalled = commandQueue->Signal(fence, v);
    if (FAILED(signalled)) return failInPlay(signalled, "ID3D12CommandQueue::Signal");
    // The value advances even if the wait below gives up, so a value is never signalled twice.
    fenceValue = v + 1;
    // A removed device may never reach the value: it is asked between waits of a second, and a
    // GPU that finishes no frame in gpuPatienceSeconds ends the game instead of hanging it.
    for (unsigned waited = 0; fence->GetCompletedValue() < v; ++waited) {
        // waited counts every pass of the loop; after gpuPatienceSeconds passes without reaching
        // the value the wait stops and `failure` ends drawing.
        if (waited == gpuPatienceSeconds) {
            failure = "Direct3D 12 stopped drawing: the GPU finished no frame in " +
                      std::to_string(gpuPatienceSeconds) + " s";
            return;
        }
        // If the value was reached in the meantime, the event is set at once and the wait returns
        // immediately.
        fence->SetEventOnCompletion(v, fenceEvent);
        // A wait that times out asks the device for its state; a device still working just loops
        // for another second.
        if (WaitForSingleObject(fenceEvent, 1000) == WAIT_OBJECT_0) continue;
        const HRESULT reason = device->GetDeviceRemovedReason();
        if (FAILED(reason)) return failInPlay(reason, "ID3D12Device::GetDeviceRemovedReason");
    }
    // A removed device's fences report every value as reached.
    if (fence->GetCompletedValue() == UINT64_MAX) {
        const HRESULT reason = device->GetDeviceRemovedReason();
        if (FAILED(reason)) failInPlay(reason, "ID3D12Device::GetDeviceRemovedReason");
    }
}

// Copies the frame's back buffer into a new readback buffer inside the frame's own list;
// collectCapture reads it once waitForGpu has seen that frame finish.
void Renderer::recordCapture() {
    D3D12_RESOURCE_DESC desc = renderTargets[frameIndex]->GetDesc();
    D3D12_PLACED_SUBRESOURCE_FOOTPRINT footprint = {};
    UINT rows = 0;
    UINT64 rowBytes = 0, total = 0;
    // The footprint's row pitch is padded to the copy alignment: a 1270-pixel row of 5080 bytes
    // gets a pitch of 5120.
    device->GetCopyableFootprints(&desc, 0, 1, 0, &footprint, &rows, &rowBytes, &total);
    release(readbackBuffer);
    D3D12_HEAP_PROPERTIES heap = heapProperties(D3D12_HEAP_TYPE_READBACK);
    D3D12_RESOURCE_DESC bufferDesc = {};
    bufferDesc.Dimension = D3D12_RESOURCE_DIMENSION_BUFFER;
    bufferDesc.Width = total;
    bufferDesc.Height = 1;
    bufferDesc.DepthOrArraySize = 1;
    bufferDesc.MipLevels = 1;
    bufferDesc.SampleDesc.Count = 1;
    bufferDesc.Layout = D3D12_TEXTURE_LAYOUT_ROW_MAJOR;
    // If no buffer is made the copy is left out, but the barriers below still leave the target
    // presentable.
    device->CreateCommittedResource(&heap, D3D12_HEAP_FLAG_NONE, &bufferDesc, D3D12_RESOURCE_STATE_COPY_DEST,
                                    nullptr, __uuidof(ID3D12Resource),
                                    reinterpret_cast<void**>(&readbackBuffer));
    D3D12_RESOURCE_BARRIER barrier = transition(renderTargets[frameIndex], D3D12_RESOURCE_STATE_RENDER_TARGET,
                                                D3D12_RESOURCE_STATE_COPY_SOURCE);
    commandList->ResourceBarrier(1, &barrier);
    if (readbackBuffer) {
        D3D12_TEXTURE_COPY_LOCATION to = {};
        to.pResource = readbackBuffer;
        to.Type = D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT;
        to.PlacedFootprint = footprint;
        D3D12_TEXTURE_COPY_LOCATION from = {};
        from.pResource = renderTargets[frameIndex];
        from.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
        from.SubresourceIndex = 0;
        commandList->CopyTextureRegion(&to, 0, 0, 0, &from, nullptr);
        readbackRowPitch = footprint.Footprint.RowPitch;
        capturedWidth = footprint.Footprint.Width;
        capturedHeight = footprint.Footprint.Height;
        captureRecorded = true;
    }
    barrier =
        transition(renderTargets[frameIndex], D3D12_RESOURCE_STATE_COPY_SOURCE, D3D12_RESOURCE_STATE_PRESENT);
    commandList->ResourceBarrier(1, &barrier);
}

// Strips the row padding: row y starts at y * readbackRowPitch in the buffer and at y *
// capturedWidth * 4 in capturedPixels.
void Renderer::collectCapture() {
    captureRecorded = false;
    // Four bytes per pixel in the swap chain's RGBA order; a failed map leaves every pixel zero.
    capturedPixels.assign(size_t(capturedWidth) * capturedHeight * 4, 0);
    void* mapped = nullptr;
    D3D12_RANGE all = {0, size_t(readbackRowPitch) * capturedHeight};
    if (SUCCEEDED(readbackBuffer->Map(0, &all, &mapped)) && mapped) {
        for (unsigned y = 0; y < capturedHeight; ++y)
            std::memcpy(&capturedPixels[size_t(y) * capturedWidth * 4],
                        static_cast<unsigned char*>(mapped) + size_t(y) * readbackRowPitch,
                        size_t(capturedWidth) * 4);
        // An empty written range tells the driver the CPU changed nothing.
        D3D12_RANGE nothing = {0, 0};
        readbackBuffer->Unmap(0, &nothing);
    }
    release(readbackBuffer);
}

void Renderer::waitForGpu() {
    // Once the fence is reached, nothing submitted can still use the retired slots, buffers or the
    // readback copy.
    waitForFence();
    // Every frame that could read the views of destroyed textures has been drawn.
    for (uint32_t slot : retiredTextureSlots)
        giveSlot(textureSlots, slot);
    retiredTextureSlots.clear();
    for (ID3D12Resource*& b : retiredBuffers)
        release(b);
    retiredBuffers.clear();
    if (captureRecorded) collectCapture();
    // Present moves the back buffer on, so the index is read again for the next beginFrame.
    if (swapChain) frameIndex = swapChain->GetCurrentBackBufferIndex();
}

// Runs the recorded upload copies and waits for them, so that the staging buffers can be released
// and the list recorded again.
void Renderer::flushUploads() {
    if (!uploadCommandList || !failure.empty()) return;
    uploadCommandList->Close();
    ID3D12CommandList* lists[] = {uploadCommandList};
    commandQueue->ExecuteCommandLists(1, lists);
    waitForFence();
    uploadAllocator->Reset();
    uploadCommandList->Reset(uploadAllocator, nullptr);
    for (unsigned i = 0; i < pendingUploadCount; ++i)
        release(pendingUploads[i]);
    pendingUploadCount = 0;
}

// ------------------------------------------------------------------------------------------------
// Buffers

namespace {

// A buffer in the upload heap holding a copy of `bytes` bytes of `data`; null when none could be made.
ID3D12Resource* uploadedCopy(Renderer& r, const void* data, uint64_t bytes) {
    ID3D12Resource* buffer = r.createUploadBuffer(bytes);
    if (!buffer) return nullptr;
    // An empty read range: the CPU only writes into this buffer.
    D3D12_RANGE nothing = {0, 0};
    void* mapped = nullptr;
    if (SUCCEEDED(buffer->Map(0, &nothing, &mapped)) && mapped) {
        std::memcpy(mapped, data, bytes);
        buffer->Unmap(0, nullptr);
    }
    return buffer;
}

} // namespace

// Interleaves separate attribute arrays into one vertex layout: with components {3, 2}, vertex v
// becomes position[3v..3v+2] followed by uv[2v..2v+1], a stride of 5 floats or 20 bytes.
int Renderer::createVertexInputBuffer(unsigned vertexCount, const unsigned char* componentCounts,
                                      const float* const* data, unsigned inputCount) {
    unsigned stride = 0;
    for (unsigned a = 0; a < inputCount; ++a)
        stride += componentCounts[a];
    VertexInput input;
    // The interleaved floats are kept beside the GPU buffer; sendVerticesToBuffer updates both.
    CpuCopy<float>& copy = input.copy;
    copy.count = vertexCount * stride;
    copy.data.resize(copy.count);
    float* out = copy.data.data();
    for (unsigned v = 0; v < vertexCount; ++v)
        for (unsigned a = 0; a < inputCount; ++a)
            for (unsigned c = 0; c < componentCounts[a]; ++c)
                *out++ = data[a][v * componentCounts[a] + c];

    const uint64_t bytes = uint64_t(copy.count) * sizeof(float);
    // The buffer stays in the upload heap, which the GPU reads directly; no copy to a default heap
    // is recorded.
    input.buffer = uploadedCopy(*this, copy.data.data(), bytes);
    if (input.buffer) input.view.address = input.buffer->GetGPUVirtualAddress();
    input.view.stride = stride * sizeof(float);
    input.view.size = static_cast<uint32_t>(bytes);
    return static_cast<int>(vertexInputs.add(std::move(input)));
}

// 16-bit indices are widened to 32 bits, so the buffer takes 4 bytes per index: 6 indices take 24.
int Renderer::createIndexBuffer(unsigned indexCount, const unsigned short* indices) {
    IndexBuffer entry;
    entry.copy.count = indexCount;
    entry.copy.data.assign(indices, indices + indexCount);
    const uint64_t bytes = uint64_t(indexCount) * sizeof(uint32_t);
    entry.buffer = uploadedCopy(*this, entry.copy.data.data(), bytes);
    if (entry.buffer) entry.view.address = entry.buffer->GetGPUVirtualAddress();
    entry.view.size = static_cast<uint32_t>(bytes);
    // R32_UINT matches the widened copy.
    entry.view.format = DXGI_FORMAT_R32_UINT;
    return static_cast<int>(indexBuffers.add(std::move(entry)));
}

// Unknown handles are ignored; the resource waits in retiredBuffers until waitForGpu, since a
// submitted frame may still read it.
void Renderer::deleteBuffer(unsigned handle) {
    IndexBuffer* entry = indexBuffers.find(handle);
    if (!entry) return;
    if (entry->buffer) retiredBuffers.push_back(entry->buffer);
    indexBuffers.erase(handle);
}

// Same retirement as deleteBuffer: the resource is released only after the next fence wait.
void Renderer::deleteVertexInputBuffer(unsigned handle) {
    VertexInput* input = vertexInputs.find(handle);
    if (!input) return;
    if (input->buffer) retiredBuffers.push_back(input->buffer);
    vertexInputs.erase(handle);
}

// Overwrites only the first three floats of each vertex, the position, and leaves the other
// attributes as they are. With a stride of 5 and 9 floats given, vertices 0 to 2 get new
// positions.
void Renderer::sendVerticesToBuffer(unsigned handle, const float* positions, unsigned floatCount) {
    VertexInput* input = vertexInputs.find(handle);
    if (!input) return;
    CpuCopy<float>& copy = input->copy;
    const unsigned stride = input->view.stride / sizeof(float);
    // A layout of fewer than three floats per vertex has no room for a position.
    if (stride < 3) return;
    // The buffer was sized at creation: further vertices have nowhere to go.
    const unsigned vertices = std::min(floatCount / 3, copy.count / stride);
    for (unsigned v = 0; v < vertices; ++v)
        std::memcpy(&copy.data[v * stride], positions + 3 * v, 3 * sizeof(float));
    ID3D12Resource* buffer = input->buffer;
    if (!buffer) return;
    void* mapped = nullptr;
    // Upload-heap memory is written in place; no copy command is recorded.
    if (SUCCEEDED(buffer->Map(0, nullptr, &mapped)) && mapped) {
        float* out = static_cast<float*>(mapped);
        for (unsigned v = 0; v < vertices; ++v)
            std::memcpy(out + v * stride, positions + 3 * v, 3 * sizeof(float));
        buffer->Unmap(0, nullptr);
    }
}

// Indices past the count set at creation are cut off; the rest are widened to 32 bits as at
// creation, in the CPU copy and then in the buffer.
void Renderer::sendIndicesToBuffer(unsigned handle, const unsigned short* indices, unsigned indexCount) {
    IndexBuffer* entry = indexBuffers.find(handle);
    if (!entry) return;
    CpuCopy<uint32_t>& copy = entry->copy;
    const unsigned count = std::min(indexCount, copy.count);
    std::copy(indices, indices + count, copy.data.begin());
    ID3D12Resource* buffer = entry->buffer;
    if (!buffer) return;
    void* mapped = nullptr;
    if (SUCCEEDED(buffer->Map(0, nullptr, &mapped)) && mapped) {
        std::memcpy(mapped, copy.data.data(), size_t(count) * sizeof(uint32_t));
        buffer->Unmap(0, nullptr);
    }
}
