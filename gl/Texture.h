// The one declaration of a Texture for every backend: the file reading, which all share, and the
// GPU operations each backend implements. What only a backend keeps (GPU handles, its pixel
// formats) is its TextureGpu, from the TextureGpu.h beside its sources (gl/ for OpenGL and
// headless, d3d12/ for Direct3D 12), found through the include path.
#pragma once

#include "Image.h"
#include <TextureGpu.h>

// A picture read from a BMP or PNG file, then put on the GPU as a 2D texture (mip-mapped with
// OpenGL). The pixels stay in memory until deletePixels(); callers free them right after
// loadToGPU().
class Texture : public TextureGpu {
public:
    // Wrap mode of both texture axes. Level files name them "repeat", "clampToEdge" and
    // "clampToBorder"; any other word means mirrored repeat. The fixed underlying type makes any
    // int a valid value, so an out-of-range mode can be passed and ignored without undefined behaviour.
    enum TextureRepeatMode : int {
        MirroredRepeat = 0, // also the mode set at upload
        Repeat = 1,
        ClampToEdge = 2,
        ClampToBorder = 3,
    };

    unsigned char* pixels = nullptr; // owned, bottom row first, tightly packed rows (see `format`)
    unsigned short width = 0;
    unsigned short height = 0;
    ImageError error; // why the last load gave no pixels; ok() after a good load
    // Every pixel of the last load has alpha 1 (always so for a BMP): drawn under the game's alpha
    // blending it hides what lies behind, which lets the game lay its depth down first.
    bool opaque = true;

    // The texture last bound through bind(); uploads bind directly and leave it alone.
    static Texture* bound;

    Texture() = default;
    explicit Texture(const char* path) { load(path); }
    // A destroyed texture stops being `bound`: a new one made at the same address must not have its
    // first bind skipped.
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    Texture(Texture&& other) noexcept;
    Texture& operator=(Texture&& other) noexcept;

    // Chooses the reader by the path's last four characters, case-sensitively: ".bmp" reads a 24-bit
    // BMP, ".png" a PNG, anything else (the font "data/font.bmp.fnt" among them) a BMP as a bitmap
    // font with alpha from red. The pixels come in the backend's layout (`format`). A file that
    // cannot be read leaves no pixels, a 0 x 0 size and the reason in `error` (OpenGL and
    // headless also write one line on standard error). Nothing is uploaded.
    void load(const char* path);
    void deletePixels();

    // --- GPU side: one implementation per backend ---
    // OpenGL: a new texture name, linear magnification, trilinear mip-mapped minification,
    // mirrored repeat; uploads level 0 and builds the mip-map chain. Direct3D 12: a one-level
    // texture whose copy and transition are recorded on the upload list, and its view; a texture
    // without pixels gets none. Does not touch `bound`.
    void loadToGPU();
    // Deletes the GPU texture (a second call does nothing); it stops being `bound`. Direct3D 12
    // releases the texture with the object instead.
    void unloadFromGPU();
    // Linear (on) or nearest (off) for both minification and magnification; replaces mip-mapping.
    void smooth(bool on);
    // Both axes; a value outside the four modes changes nothing (OpenGL: the texture is still
    // bound to unit 0).
    void setWrapMode(TextureRepeatMode mode);
    // Does nothing at all when this texture is already `bound`, whatever the unit. Unit 1 also points
    // the bound shader's "texture1" sampler at it (Direct3D 12: register t1).
    void bind(int unit);

    unsigned char* getPixels() const { return pixels; }
    unsigned short getWidth() const { return width; }
    unsigned short getHeight() const { return height; }
};
