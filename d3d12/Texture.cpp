// Direct3D 12 Texture: file reading into 4-byte pixels, upload through the renderer's upload
// list, views and sampler choice.
#include "Texture.h"

#include <windows.h>

#include <d3d12.h>

#include <cstdio>
#include <cstring>
#include <utility>

#include "Renderer.h"

// bind() does nothing when this texture is already bound, so the pointer is cleared whenever the
// texture goes or leaves the GPU.
Texture* Texture::bound = nullptr;
// Shared by all textures: the sampler heap last set on the command list, so a bind that keeps the
// sampler records no heap change.
uint32_t TextureGpu::currentSampler = TextureGpu::noSampler;

// `format` holds the DXGI value itself; loadToGPU() casts it straight to DXGI_FORMAT.
static_assert(Texture::FormatRGBA == DXGI_FORMAT_R8G8B8A8_UNORM &&
                  Texture::FormatBGRA == DXGI_FORMAT_B8G8R8A8_UNORM,
              "Texture's formats must carry the DXGI values");

Texture::~Texture() {
    deletePixels();
    releaseGpu();
    if (bound == this) bound = nullptr;
}

void TextureGpu::releaseGpu() {
    Renderer& r = Renderer::renderer;
    // A copy into this texture may still wait on the upload list: run it before the texture goes.
    if (resource && r.uploadPending) {
        r.uploadPending = false;
        r.flushUploads();
    }
    if (resource) resource->Release();
    resource = nullptr;
    // The view's slot serves the next texture once the frame in flight is drawn: level reloads
    // (F4) create the level's textures anew every time.
    if (hasView) r.retireTextureSlot(srvSlot);
    hasView = false;
}

Texture::Texture(Texture&& other) noexcept {
    *this = std::move(other);
}

// `other` keeps its slot number but loses hasView, resource and pixels, so only this object
// releases them and retires the slot.
Texture& Texture::operator=(Texture&& other) noexcept {
    if (this == &other) return *this;
    deletePixels();
    releaseGpu();
    srvSlot = other.srvSlot;
    resource = std::exchange(other.resource, nullptr);
    samplerIndex = other.samplerIndex;
    pixels = std::exchange(other.pixels, nullptr);
    width = other.width;
    height = other.height;
    format = other.format;
    opaque = other.opaque;
    error = std::move(other.error);
    hasView = std::exchange(other.hasView, false);
    if (bound == &other) bound = this;
    return *this;
}

void Texture::load(const char* path) {
    deletePixels();
    const size_t length = path ? std::strlen(path) : 0;
    const char* ending = length >= 4 ? path + length - 4 : "";
    format = FormatRGBA;
    // The ending is compared case-sensitively: ".bmp" and ".png" get their readers, anything else
    // (".BMP", a short or null path) goes to the font reader as BGRA.
    if (std::strcmp(ending, ".bmp") == 0) {
        unsigned char* bgr = Image::loadBMP24(path, &width, &height);
        if (bgr) {
            const size_t count = size_t(width) * height;
            pixels = new unsigned char[count * 4];
            for (size_t i = 0; i < count; ++i) {
                // The 24-bit file is stored B,G,R: bytes 2,1,0 become R,G,B, with alpha 255.
                pixels[4 * i + 0] = bgr[3 * i + 2];
                pixels[4 * i + 1] = bgr[3 * i + 1];
                pixels[4 * i + 2] = bgr[3 * i + 0];
                pixels[4 * i + 3] = 255;
            }
            delete[] bgr;
        }
    } else if (std::strcmp(ending, ".png") == 0) {
        pixels = Image::loadPNG(path, &width, &height);
    } else {
        pixels = Image::loadBMP24Font(path, &width, &height);
        format = FormatBGRA;
    }
    // Computed even when reading failed and `pixels` is null; `error` keeps the reader's message.
    opaque = Image::opaque(pixels, size_t(width) * height);
    error = Image::lastError;
}

void Texture::deletePixels() {
    delete[] pixels;
    pixels = nullptr;
}

void Texture::loadToGPU() {
    Renderer& r = Renderer::renderer;
    releaseGpu();
    // A picture that could not be read has nothing to upload; the reader has said why, and
    // the texture stays without a view (binding it leaves the previous texture in place).
    if (!pixels || width == 0 || height == 0 || !r.device) return;
    // The pending list is full: its copies run now to free room for this texture's upload buffer.
    if (r.pendingUploadCount == Renderer::maxPendingUploads) r.flushUploads();

    D3D12_HEAP_PROPERTIES heap = {};
    heap.Type = D3D12_HEAP_TYPE_DEFAULT;
    heap.CreationNodeMask = 1;
    heap.VisibleNodeMask = 1;
    D3D12_RESOURCE_DESC desc = {};
    desc.Dimension = D3D12_RESOURCE_DIMENSION_TEXTURE2D;
    desc.Width = width;
    desc.Height = height;
    desc.DepthOrArraySize = 1;
    desc.MipLevels = 1;
    desc.Format = static_cast<DXGI_FORMAT>(format);
    desc.SampleDesc.Count = 1;
    desc.Layout = D3D12_TEXTURE_LAYOUT_UNKNOWN;
    desc.Flags = D3D12_RESOURCE_FLAG_NONE;
    r.device->CreateCommittedResource(&heap, D3D12_HEAP_FLAG_NONE, &desc, D3D12_RESOURCE_STATE_COPY_DEST,
                                      nullptr, __uuidof(ID3D12Resource), reinterpret_cast<void**>(&resource));
    if (!resource) return;

    D3D12_PLACED_SUBRESOURCE_FOOTPRINT footprint = {};
    UINT rows = 0;
    UINT64 rowBytes = 0, total = 0;
    // Rows in the upload buffer are padded to Direct3D 12's 256-byte pitch: a 100-pixel row of 4
    // bytes is 400 bytes but sits 512 bytes apart, hence the row-by-row copy.
    r.device->GetCopyableFootprints(&desc, 0, 1, 0, &footprint, &rows, &rowBytes, &total);

    ID3D12Resource* intermediate = r.createUploadBuffer(total);
    if (!intermediate) return;
    // The upload buffer stays on the pending list until the upload list has run, since the copy
    // reads it then.
    r.pendingUploads[r.pendingUploadCount++] = intermediate;

    unsigned char* mapped = nullptr;
    if (SUCCEEDED(intermediate->Map(0, nullptr, reinterpret_cast<void**>(&mapped))) && mapped) {
        const size_t sourcePitch = size_t(width) * bytesPerPixel;
        for (UINT y = 0; y < rows; ++y)
            std::memcpy(mapped + footprint.Offset + size_t(y) * footprint.Footprint.RowPitch,
                        pixels + y * sourcePitch, sourcePitch);
        intermediate->Unmap(0, nullptr);
    }
    D3D12_TEXTURE_COPY_LOCATION to = {};
    to.pResource = resource;
    to.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
    to.SubresourceIndex = 0;
    D3D12_TEXTURE_COPY_LOCATION from = {};
    from.pResource = intermediate;
    from.Type = D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT;
    from.PlacedFootprint = footprint;
    r.uploadCommandList->CopyTextureRegion(&to, 0, 0, 0, &from, nullptr);

    // The transition goes on the upload list right after the copy: the frame list may be
    // closed (a level reload between two frames), and a closed list would drop it.
    D3D12_RESOURCE_BARRIER barrier = {};
    barrier.Type = D3D12_RESOURCE_BARRIER_TYPE_TRANSITION;
    barrier.Transition.pResource = resource;
    barrier.Transition.Subresource = D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES;
    barrier.Transition.StateBefore = D3D12_RESOURCE_STATE_COPY_DEST;
    barrier.Transition.StateAfter = D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE;
    r.uploadCommandList->ResourceBarrier(1, &barrier);
    // Tells releaseGpu() and later uploads that copies still wait on the upload list.
    r.uploadPending = true;

    // With no view slot left, the texture is uploaded but has no view; bind() then only changes
    // the sampler.
    if (!takeSlot(r.textureSlots, srvSlot)) {
        std::fprintf(stderr,
                     "d3d12: no texture view left (%u over the run); a texture of %ux%u is not shown\n",
                     Renderer::textureSlotLast + 1, width, height);
        hasView = false;
        return;
    }
    D3D12_SHADER_RESOURCE_VIEW_DESC view = {};
    view.Format = desc.Format;
    view.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2D;
    view.Shader4ComponentMapping = D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING;
    view.Texture2D.MostDetailedMip = 0;
    view.Texture2D.MipLevels = 1;
    view.Texture2D.PlaneSlice = 0;
    view.Texture2D.ResourceMinLODClamp = 0.0f;
    D3D12_CPU_DESCRIPTOR_HANDLE at = {r.cpuDescriptor(srvSlot)};
    r.device->CreateShaderResourceView(resource, &view, at);
    hasView = true;
}

// Drops the binding only; the resource and view stay until releaseGpu().
void Texture::unloadFromGPU() {
    if (bound == this) bound = nullptr;
}

// Only the renderer's prebuilt samplers exist: an exact match is taken, anything else falls back
// to sampler 0.
void TextureGpu::pickSampler(const void* wanted) {
    const Renderer& r = Renderer::renderer;
    for (uint32_t i = 0; i < Renderer::samplerCount; ++i)
        if (r.samplerDescs[i] == *static_cast<const Renderer::SamplerDesc*>(wanted)) {
            samplerIndex = i;
            return;
        }
    samplerIndex = 0;
}

void Texture::smooth(bool on) {
    // Starts from the current sampler so the wrap mode is kept; setWrapMode keeps the filter
    // likewise.
    Renderer::SamplerDesc desc = Renderer::renderer.samplerDescs[samplerIndex];
    desc.filter = on ? D3D12_FILTER_MIN_MAG_MIP_LINEAR : D3D12_FILTER_MIN_MAG_MIP_POINT;
    pickSampler(&desc);
}

void Texture::setWrapMode(TextureRepeatMode mode) {
    static constexpr D3D12_TEXTURE_ADDRESS_MODE modes[] = {
        D3D12_TEXTURE_ADDRESS_MODE_MIRROR, D3D12_TEXTURE_ADDRESS_MODE_WRAP, D3D12_TEXTURE_ADDRESS_MODE_CLAMP,
        D3D12_TEXTURE_ADDRESS_MODE_BORDER};
    static_assert(sizeof modes / sizeof modes[0] == ClampToBorder + 1, "one address mode per wrap mode");
    Renderer::SamplerDesc desc = Renderer::renderer.samplerDescs[samplerIndex];
    // A mode out of range keeps the current address modes.
    if (mode >= MirroredRepeat && mode <= ClampToBorder)
        desc.addressU = desc.addressV = desc.addressW = modes[mode];
    pickSampler(&desc);
}

void Texture::bind(int unit) {
    if (bound == this) return;
    Renderer& r = Renderer::renderer;
    if (!r.commandList || !r.frameListOpen) return;
    // Unit 0 goes to root table 0 and every other unit to table 3.
    if (hasView) r.commandList->SetGraphicsRootDescriptorTable(unit == 0 ? 0 : 3, {r.gpuDescriptor(srvSlot)});
    if (samplerIndex != currentSampler && r.samplerHeaps[samplerIndex]) {
        // SetDescriptorHeaps sets both heaps at once, so the shared view heap is given again with
        // this sampler's heap.
        ID3D12DescriptorHeap* heaps[] = {r.cbvSrvHeap, r.samplerHeaps[samplerIndex]};
        r.commandList->SetDescriptorHeaps(2, heaps);
        r.commandList->SetGraphicsRootDescriptorTable(
            2, r.samplerHeaps[samplerIndex]->GetGPUDescriptorHandleForHeapStart());
        currentSampler = samplerIndex;
    }
    bound = this;
}
