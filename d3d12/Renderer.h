#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "HandleTable.h"

// The Direct3D 12 graphics layer of kelmardx. The game calls the same operations as on the
// OpenGL edition; only this header and its backend differ. No Direct3D header leaks into the
// game: interfaces are forward-declared and the few Direct3D structures kept here have plain
// mirrors of the same layout (checked in Renderer.cpp).
//
// One direct queue, one frame command list, two swap-chain buffers and a full wait for the
// GPU at the end of every pass: one frame in flight, so the CPU may rewrite any upload-heap
// buffer between frames without further synchronisation.

struct ID3D12Device;
struct ID3D12GraphicsCommandList;
struct ID3D12CommandQueue;
struct ID3D12CommandAllocator;
struct ID3D12DescriptorHeap;
struct ID3D12Resource;
struct ID3D12Fence;
struct ID3D12RootSignature;
struct IDXGISwapChain3;
struct IDXGIFactory4;
class DX12Window;

// A run of free descriptor indices, both ends inclusive.
struct SlotRange {
    uint32_t first = 0;
    uint32_t last = 0;
};

// Takes the lowest free index. False (and `slot` untouched) when the list is empty.
bool takeSlot(std::vector<SlotRange>& ranges, uint32_t& slot);
// Gives `slot` back: the ranges stay in ascending order, neighbours merge, and a slot that is
// already free changes nothing.
void giveSlot(std::vector<SlotRange>& ranges, uint32_t slot);

class Renderer {
public:
    typedef unsigned VertexInputDesc;
    static constexpr VertexInputDesc standardInputs = 0;

    // Mirrors of D3D12_CPU_DESCRIPTOR_HANDLE, D3D12_VIEWPORT, D3D12_RECT, D3D12_VERTEX_BUFFER_VIEW,
    // D3D12_INDEX_BUFFER_VIEW and D3D12_SAMPLER_DESC.
    struct CpuHandle {
        size_t ptr = 0;
    };
    struct Viewport {
        float left = 0, top = 0, width = 0, height = 0, minDepth = 0, maxDepth = 1;
    };
    struct Rect {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
    };
    struct VertexBufferView {
        uint64_t address = 0;
        uint32_t size = 0;
        uint32_t stride = 0;
    };
    struct IndexBufferView {
        uint64_t address = 0;
        uint32_t size = 0;
        uint32_t format = 0;
    };
    struct SamplerDesc {
        uint32_t filter = 0;
        uint32_t addressU = 0, addressV = 0, addressW = 0;
        float mipLodBias = 0;
        uint32_t maxAnisotropy = 0;
        uint32_t comparison = 0;
        float borderColor[4] = {0, 0, 0, 0};
        float minLod = 0, maxLod = 0;
        bool operator==(const SamplerDesc&) const = default;
    };
    // A CPU copy kept by the buffer-creating operations; `count` is in floats or indices.
    template <class T> struct CpuCopy {
        std::vector<T> data;
        unsigned count = 0;
    };
    // A mesh's vertices or indices: the upload-heap buffer the draws read, its view, and the
    // CPU copy the rewrites start from.
    struct VertexInput {
        ID3D12Resource* buffer = nullptr;
        VertexBufferView view;
        CpuCopy<float> copy;
    };
    struct IndexBuffer {
        ID3D12Resource* buffer = nullptr;
        IndexBufferView view;
        CpuCopy<uint32_t> copy;
    };

    static constexpr unsigned frameCount = 2;
    static constexpr unsigned descriptorCount = 8192;
    static constexpr unsigned textureSlotLast = 255;
    static constexpr unsigned constantSlotFirst = 256;
    static constexpr unsigned constantSlotLast = 8191;
    static constexpr unsigned constantSlotSize = 512;
    static constexpr unsigned constantBufferSize =
        (constantSlotLast - constantSlotFirst + 1) * constantSlotSize;
    static constexpr unsigned samplerCount = 32;
    static constexpr unsigned preparedSamplers = 8;
    static constexpr unsigned maxPendingUploads = 128;
    // Position, texture coordinate, colour, normal.
    static constexpr unsigned floatsPerVertex = 11;

    ID3D12GraphicsCommandList* commandList = nullptr;
    ID3D12GraphicsCommandList* uploadCommandList = nullptr;
    CpuHandle rtvHandle;
    CpuHandle dsvHandle;
    ID3D12Device* device = nullptr;
    ID3D12RootSignature* rootSignature = nullptr;
    Viewport viewport;
    Rect scissorRect;
    ID3D12CommandQueue* commandQueue = nullptr;
    ID3D12DescriptorHeap* rtvHeap = nullptr;
    ID3D12DescriptorHeap* dsvHeap = nullptr;
    ID3D12Resource* depthBuffer = nullptr;
    ID3D12DescriptorHeap* cbvSrvHeap = nullptr;
    uint32_t rtvDescriptorSize = 0;
    uint32_t cbvSrvDescriptorSize = 0;
    ID3D12Resource* renderTargets[frameCount] = {nullptr, nullptr};
    ID3D12CommandAllocator* commandAllocator = nullptr;
    ID3D12CommandAllocator* uploadAllocator = nullptr;
    ID3D12Fence* fence = nullptr;
    void* fenceEvent = nullptr;
    uint64_t fenceValue = 0;
    bool uploadPending = false;
    // Handles are never reused; a deleted mesh's entry goes, so F4 reloads keep memory flat.
    HandleTable<VertexInput> vertexInputs;
    HandleTable<IndexBuffer> indexBuffers;
    // Buffers of deleted handles: released at the next waitForGpu, since the frame in flight
    // may still draw from them.
    std::vector<ID3D12Resource*> retiredBuffers;
    uint32_t frameIndex = 0;
    IDXGISwapChain3* swapChain = nullptr;
    ID3D12Resource* constantBuffer = nullptr;
    unsigned char* constantData = nullptr;
    std::vector<SlotRange> textureSlots{{0, textureSlotLast}};
    // Views of destroyed textures: free again once the frame in flight has been drawn
    // (waitForGpu), since its commands may still read them.
    std::vector<uint32_t> retiredTextureSlots;
    std::vector<SlotRange> constantSlots{{constantSlotFirst, constantSlotLast}};
    SamplerDesc samplerDescs[samplerCount];
    ID3D12DescriptorHeap* samplerHeaps[samplerCount] = {};
    DX12Window* window = nullptr;
    float clearColor[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    bool depthEnabled = true;
    // Its pipelines always write colour, so the game draws every pass once (no depth prepass).
    bool depthPrepass = false;

    // Intermediate buffers of the texture copies recorded since the last flush.
    ID3D12Resource* pendingUploads[maxPendingUploads] = {};
    unsigned pendingUploadCount = 0;
    // The list that init() left open has not been submitted yet: the first beginFrame
    // continues it, so the transitions recorded while the game loaded go out with frame one.
    bool frameListOpen = false;
    // Set before a frame ends: that frame's picture is copied out as it is presented and
    // lands in `capturedPixels` (RGBA rows, top row first) at the next waitForGpu.
    bool captureNextFrame = false;
    std::vector<unsigned char> capturedPixels;
    unsigned capturedWidth = 0, capturedHeight = 0;
    // Draws refused in this frame because every constant slot was taken.
    unsigned droppedDraws = 0;
    // Size of the swap-chain buffers and the depth buffer.
    uint32_t targetWidth = 0, targetHeight = 0;
    // Why nothing can be drawn any more, in the player's words: set by a failed start-up step
    // (the call and its result code) or a device lost during play; empty while all is well.
    // Once set, frames are neither recorded nor waited for.
    std::string failure;
    static constexpr unsigned gpuPatienceSeconds = 20;

    static Renderer renderer;

    Renderer();
    // Unmaps the constant buffer and releases every interface.
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Device, swap chain on the window, heaps, root signature, samplers, depth buffer, command
    // lists (left open), constant buffer and its views, and the fence. False, with `failure`
    // saying why, when any of them cannot be made: "Direct3D 12 is not available: ..." without
    // the DLLs or a device, "Direct3D 12 could not start: CALL failed (HRESULT ...)" after.
    bool init();
    // True when `result` succeeded; otherwise the first failure is kept as "CALL failed
    // (HRESULT 0x...)".
    bool check(long result, const char* call);
    // A call that failed while playing: "The Direct3D 12 device was lost: ..." for a removed,
    // reset or hung device, "Direct3D 12 stopped drawing: ..." otherwise.
    void failInPlay(long result, const char* call);

    // Viewport and scissor become (0, 0, width, height). The swap-chain buffers, their views and
    // the depth buffer take that size at the next beginFrame (not while it is 0 x 0), so the
    // picture fills the window at any size.
    void viewPort(int x, int y, int width, int height);
    void beginFrame();
    // Fills the frame with the clear colour and the depth buffer with the far plane.
    void clear();
    void clearDepth() {}
    // The colour clear() fills the frame with (white until set).
    void setClearColor(float red, float green, float blue, float alpha) {
        clearColor[0] = red;
        clearColor[1] = green;
        clearColor[2] = blue;
        clearColor[3] = alpha;
    }
    void enableDepthTest(bool on);
    void enableDepthMask(bool on);
    void enableColorWrites(bool) {}
    void enableBlending(bool) {}
    // Submits the frame (after any texture copies it depends on) and presents it.
    void endFrame();
    // End of every pass: signal the fence, wait for it, read the next back buffer.
    void waitForGpu();
    // Executes the recorded texture copies, waits for them and frees their intermediates.
    void flushUploads();

    // Interleaves the inputs into one upload-heap buffer of 11 floats per vertex. Returns the
    // vertex-input handle.
    int createVertexInputBuffer(unsigned vertexCount, const unsigned char* componentCounts,
                                const float* const* data, unsigned inputCount);
    // 32-bit copy of the 16-bit indices in an upload-heap buffer. Returns the index-buffer handle.
    int createIndexBuffer(unsigned indexCount, const unsigned short* indices);
    // Overwrites the positions in place; vertices past the count given at creation are ignored.
    void sendVerticesToBuffer(unsigned handle, const float* positions, unsigned floatCount);
    // Rewrites the indices; indices past the count given at creation are ignored.
    void sendIndicesToBuffer(unsigned handle, const unsigned short* indices, unsigned indexCount);
    // The index buffer or vertex input goes: its handle finds nothing from now on, its GPU
    // buffer is released once the frame in flight is drawn. Unknown handles are ignored.
    void deleteBuffer(unsigned handle);
    void deleteVertexInputBuffer(unsigned handle);

    // The texture view `slot` is no longer used: it is given back at the next waitForGpu.
    void retireTextureSlot(uint32_t slot);

    // A buffer of `bytes` bytes in the upload heap, readable by the GPU, written through Map;
    // null without a device or memory (`result`, when given, receives the call's result).
    ID3D12Resource* createUploadBuffer(uint64_t bytes, long* result = nullptr);

    // GPU address of descriptor `slot` of cbvSrvHeap.
    uint64_t gpuDescriptor(uint32_t slot) const;
    // CPU address of descriptor `slot` of cbvSrvHeap.
    size_t cpuDescriptor(uint32_t slot) const;

private:
    ID3D12Resource* readbackBuffer = nullptr;
    uint32_t readbackRowPitch = 0;
    bool captureRecorded = false;

    void recordCapture();
    void collectCapture();
    // The steps of init after the device; each false (with `failure` set) when a call fails.
    bool start(IDXGIFactory4* factory);
    bool createSwapChain(IDXGIFactory4* factory, uint32_t width, uint32_t height);
    bool createRootSignature();
    bool createShaderHeaps();
    bool createCommandLists();
    bool createConstantViews();
    bool createSizedTargets(uint32_t width, uint32_t height);
    void resizeTargets();
    bool createFence();
    void waitForFence();
};
