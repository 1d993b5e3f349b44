// OpenGL and headless backends, no OpenGL here; the Direct3D 12 edition has its own (d3d12/).
#include "Texture.h"

#include <cstring>
#include <utility>

Texture* Texture::bound = nullptr;

// Frees only the CPU pixels; the GPU texture named by `id` is released by unloadFromGPU(), not
// here.
Texture::~Texture() {
    deletePixels();
    if (bound == this) bound = nullptr;
}

Texture::Texture(Texture&& other) noexcept {
    *this = std::move(other);
}

// Without this guard a self-move would free its own pixels in deletePixels() and then zero its own
// `id`.
Texture& Texture::operator=(Texture&& other) noexcept {
    if (this == &other) return *this;
    deletePixels();
    // The GPU texture moves too: the emptied texture cannot delete it a second time.
    id = std::exchange(other.id, 0u);
    pixels = std::exchange(other.pixels, nullptr);
    width = other.width;
    height = other.height;
    internalFormat = other.internalFormat;
    format = other.format;
    opaque = other.opaque;
    error = std::move(other.error);
    // The GPU name now lives in this object, so `bound` follows it and a bind() of this texture is
    // still skipped.
    if (bound == &other) bound = this;
    return *this;
}

void Texture::load(const char* path) {
    deletePixels();
    // A null path gives length 0 and a path under four characters gives "", so both fall to the
    // font reader; "data/font.bmp.fnt" ends in ".fnt" and goes there too.
    const size_t length = path ? std::strlen(path) : 0;
    const char* ending = length >= 4 ? path + length - 4 : "";
    if (std::strcmp(ending, ".bmp") == 0) {
        pixels = Image::loadBMP24(path, &width, &height);
        internalFormat = FormatRGB;
        format = FormatBGR;
    } else if (std::strcmp(ending, ".png") == 0) {
        pixels = Image::loadPNG(path, &width, &height);
        internalFormat = FormatRGBA;
        format = FormatRGBA;
    } else {
        pixels = Image::loadBMP24Font(path, &width, &height);
        internalFormat = FormatRGBA;
        format = FormatBGRA;
    }
    // The size_t cast keeps width * height out of int: 65535 * 65535 would overflow after the
    // unsigned shorts promote.
    opaque = internalFormat == FormatRGB || Image::opaque(pixels, size_t(width) * height);
    error = Image::lastError;
}

void Texture::deletePixels() {
    delete[] pixels;
    pixels = nullptr;
}
