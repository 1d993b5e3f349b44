#pragma once

#include <cstdint>

#include "Image.h"

struct ID3D12Resource;

// A picture read from a BMP or PNG file, then put on the GPU as a one-level 2D texture in a
// default heap, filled through an upload buffer on the renderer's upload list. The pixels stay
// in memory until deletePixels(); callers free them right after loadToGPU().
class Texture {
public:
    // Wrap mode of both texture axes; the fixed underlying type makes any int a valid value.
    enum TextureRepeatMode : int {
        MirroredRepeat = 0,
        Repeat = 1,
        ClampToEdge = 2,
        ClampToBorder = 3,
    };

    // DXGI_FORMAT_R8G8B8A8_UNORM and DXGI_FORMAT_B8G8R8A8_UNORM.
    static constexpr unsigned FormatRGBA = 28;
    static constexpr unsigned FormatBGRA = 87;
    static constexpr unsigned noSampler = ~0u;

    uint32_t srvSlot = 0;
    ID3D12Resource* resource = nullptr;
    uint32_t samplerIndex = 0;
    unsigned char* pixels = nullptr; // owned, 4 bytes per pixel, bottom row first
    unsigned short width = 0;
    unsigned short height = 0;
    unsigned bytesPerPixel = 4;
    unsigned format = FormatRGBA; // the DXGI format of `pixels`
    ImageError error;             // why the last load gave no pixels; ok() after a good load
    bool opaque = true;           // every pixel of the last load has alpha 1
    // A view exists: loadToGPU succeeded and a texture slot was free.
    bool hasView = false;

    static Texture* bound;
    // The sampler whose heap and table were set last; noSampler at the start of each frame.
    static uint32_t currentSampler;

    Texture() = default;
    explicit Texture(const char* path) { load(path); }
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    Texture(Texture&& other) noexcept;
    Texture& operator=(Texture&& other) noexcept;

    // By the path's last four characters: ".bmp" a 24-bit BMP (alpha 255 added), ".png" a PNG,
    // anything else a bitmap font kept in blue-green-red-alpha order. A file that cannot be read
    // leaves no pixels, a 0 x 0 size and the reason in `error`.
    void load(const char* path);
    void deletePixels();

    // Creates the GPU texture, records its copy on the upload list and its transition to a
    // shader resource, and makes its view. A texture without pixels gets no GPU texture.
    void loadToGPU();
    // Only a shutdown that nothing calls would need it: the texture is released with the object.
    void unloadFromGPU();
    // Picks the linear or point sampler with the same wrap mode.
    void smooth(bool on);
    // Picks the sampler with the wrap mode; a value outside the four modes changes nothing.
    void setWrapMode(TextureRepeatMode mode);
    // t0 for unit 0, t1 for any other unit; does nothing when this texture is already `bound`.
    void bind(int unit);

    unsigned char* getPixels() const { return pixels; }
    unsigned short getWidth() const { return width; }
    unsigned short getHeight() const { return height; }

private:
    void pickSampler(const void* desc);
    // Releases the GPU texture and retires its view's slot.
    void releaseGpu();
};
