// The OpenGL side of a Texture, shared by the headless backend (which keeps the same fields and
// draws nothing); the Direct3D 12 edition has its own (d3d12/TextureGpu.h). Texture.h, the one
// declaration of what every backend's Texture offers, includes it as <TextureGpu.h>.
#pragma once

// The Direct3D 12 build puts d3d12/ first on the include path, so that d3d12/TextureGpu.h is found.
#ifdef KELMAR_D3D12
#error "gl/TextureGpu.h in the Direct3D 12 build: include it as <TextureGpu.h> so that d3d12's is found"
#endif

struct TextureGpu {
    // Pixel layouts, with the values of the matching OpenGL enums (checked where OpenGL is included).
    static constexpr unsigned int FormatRGB = 0x1907;
    static constexpr unsigned int FormatRGBA = 0x1908;
    static constexpr unsigned int FormatBGR = 0x80E0;
    static constexpr unsigned int FormatBGRA = 0x80E1;

    unsigned int id = 0;             // GPU texture name, set by loadToGPU
    unsigned int internalFormat = 0; // FormatRGB or FormatRGBA
    // Layout of the pixels: FormatBGR (a BMP), FormatBGRA (a bitmap font, alpha from red) or
    // FormatRGBA (a PNG).
    unsigned int format = 0;
};
