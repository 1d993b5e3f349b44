// The Direct3D 12 side of a Texture: a one-level 2D texture in a default heap, filled through an
// upload buffer on the renderer's upload list, its view in the shader-visible heap and its
// sampler. Texture.h (gl/), the one declaration of what every backend's Texture offers,
// includes it as <TextureGpu.h>; this folder comes first on the include path.
#pragma once

#include <cstdint>

struct ID3D12Resource;

class TextureGpu {
public:
    // DXGI_FORMAT_R8G8B8A8_UNORM and DXGI_FORMAT_B8G8R8A8_UNORM. Every load gives 4 bytes per
    // pixel: a BMP gets alpha 255, a bitmap font stays in blue-green-red-alpha order.
    static constexpr unsigned FormatRGBA = 28;
    static constexpr unsigned FormatBGRA = 87;
    static constexpr unsigned noSampler = ~0u;

    uint32_t srvSlot = 0;
    ID3D12Resource* resource = nullptr;
    uint32_t samplerIndex = 0;
    unsigned bytesPerPixel = 4;
    unsigned format = FormatRGBA; // the DXGI format of the pixels
    // A view exists: loadToGPU succeeded and a texture slot was free.
    bool hasView = false;

    // The sampler whose heap and table were set last; noSampler at the start of each frame.
    static uint32_t currentSampler;

protected:
    // Picks the renderer's sampler equal to `desc` (a Renderer::SamplerDesc), or sampler 0.
    void pickSampler(const void* desc);
    // Releases the GPU texture and retires its view's slot.
    void releaseGpu();
};
