// OpenGL and headless backends, no OpenGL here; the Direct3D 12 edition has its own (d3d12/).
#pragma once

// The Direct3D 12 build puts d3d12/ first on the include path, as for Renderer.h and GLShader.h.
// Files of this folder include this header as <Texture.h>: with quotes the compiler would look
// in their own folder first and pick this one even there.
#ifdef KELMAR_D3D12
#error "gl/Texture.h in the Direct3D 12 build: include it as <Texture.h> so that d3d12/Texture.h is found"
#endif

#include "Image.h"

// A picture read from a BMP or PNG file, then put on the GPU as a mip-mapped 2D texture. The pixels
// stay in memory until deletePixels(); callers free them right after loadToGPU(). Only the GPU
// operations differ between backends; the file reading here is shared.
class Texture {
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

    // Pixel layouts, with the values of the matching OpenGL enums (checked where OpenGL is included).
    static constexpr unsigned int FormatRGB = 0x1907;
    static constexpr unsigned int FormatRGBA = 0x1908;
    static constexpr unsigned int FormatBGR = 0x80E0;
    static constexpr unsigned int FormatBGRA = 0x80E1;

    unsigned int id = 0;             // GPU texture name, set by loadToGPU
    unsigned char* pixels = nullptr; // owned, bottom row first, tightly packed rows
    unsigned short width = 0;
    unsigned short height = 0;
    unsigned int internalFormat = 0; // FormatRGB or FormatRGBA
    unsigned int format = 0;         // layout of `pixels`: FormatBGR, FormatBGRA or FormatRGBA
    ImageError error;                // why the last load gave no pixels; ok() after a good load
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
    // font with alpha from red. A file that cannot be read leaves no pixels and a 0 x 0 size, one
    // line on standard error and the reason in `error`. Nothing is uploaded.
    void load(const char* path);
    void deletePixels();

    // --- GPU side: one implementation per backend ---
    // New texture name, linear magnification, trilinear mip-mapped minification, mirrored repeat;
    // uploads level 0 and builds the mip-map chain. Does not touch `bound`.
    void loadToGPU();
    // Deletes the GPU texture and sets id to 0 (a second call does nothing); it stops being `bound`.
    void unloadFromGPU();
    // Linear (on) or nearest (off) for both minification and magnification; replaces mip-mapping.
    void smooth(bool on);
    // Both axes; a value outside the four modes changes nothing (the texture is still bound to unit 0).
    void setWrapMode(TextureRepeatMode mode);
    // Does nothing at all when this texture is already `bound`, whatever the unit. Unit 1 also points
    // the bound shader's "texture1" sampler at it.
    void bind(int unit);

    unsigned char* getPixels() const { return pixels; }
    unsigned short getWidth() const { return width; }
    unsigned short getHeight() const { return height; }
};
