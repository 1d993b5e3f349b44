#pragma once

#include <string>

#include "Raster.h"

// Draws text into pictures from a real font file through FreeType (hinting and antialiasing
// of the library, no hand-drawn glyphs).
class FontRasterizer {
public:
    FontRasterizer();
    ~FontRasterizer();
    FontRasterizer(const FontRasterizer&) = delete;
    FontRasterizer& operator=(const FontRasterizer&) = delete;

    bool load(const std::string& fontPath, std::string& error);
    void setPixelSize(int pixels);

    // Width in pixels of text at the current size.
    int measure(const std::string& text);
    // Draws text with its baseline at y (rows counted from the top); returns the pen position after it.
    int draw(Raster& picture, int x, int baselineY, const std::string& text, Colour colour);
    // Draws text centred horizontally on cx.
    void drawCentred(Raster& picture, int cx, int baselineY, const std::string& text, Colour colour);
    // Ascender of the current size, in pixels.
    int ascender() const;

    // Draws one character centred in a square cell whose top-left corner is (x, y).
    void drawInCell(Raster& picture, int x, int y, int cell, unsigned char c, Colour colour);

private:
    void* library = nullptr;
    void* face = nullptr;
};
