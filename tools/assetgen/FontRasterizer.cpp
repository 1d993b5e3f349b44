/*
 * Wraps one FreeType library and one face behind void pointers, which the two macros below cast
 * back. The constructor starts the library, load opens a face and setPixelSize picks its size.
 * After that, measure, draw, drawCentred and drawInCell render text byte by byte into a Raster
 * through blitGlyph. A face must be loaded before any of these calls.
 */
#include "FontRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#define LIB static_cast<FT_Library>(library)
#define FACE static_cast<FT_Face>(face)

FontRasterizer::FontRasterizer() {
    FT_Library lib = nullptr;
    // If initialisation fails, library stays null and load reports the failure instead of the
    // constructor.
    if (FT_Init_FreeType(&lib) == 0) library = lib;
}

FontRasterizer::~FontRasterizer() {
    if (face) FT_Done_Face(FACE);
    if (library) FT_Done_FreeType(LIB);
}

bool FontRasterizer::load(const std::string& fontPath, std::string& error) {
    if (!library) {
        error = "FreeType could not be initialised";
        return false;
    }
    FT_Face f = nullptr;
    if (FT_New_Face(LIB, fontPath.c_str(), 0, &f) != 0) {
        error = fontPath + ": cannot open font (install fonts-dejavu-core)";
        return false;
    }
    // The old face is released only once the new one has opened, so a failed load keeps the
    // previous face.
    if (face) FT_Done_Face(FACE);
    face = f;
    return true;
}

void FontRasterizer::setPixelSize(int pixels) {
    FT_Set_Pixel_Sizes(FACE, 0, FT_UInt(pixels));
}

int FontRasterizer::ascender() const {
    // FreeType metrics are 26.6 fixed point; shifting right by 6 drops the fraction and leaves
    // whole pixels.
    return int(FACE->size->metrics.ascender >> 6);
}

int FontRasterizer::measure(const std::string& text) {
    int pen = 0;
    for (unsigned char c : text) {
        // A character FreeType cannot load adds no width, just as draw skips it.
        if (FT_Load_Char(FACE, c, FT_LOAD_DEFAULT) != 0) continue;
        pen += int(FACE->glyph->advance.x >> 6);
    }
    return pen;
}

static void blitGlyph(Raster& picture, FT_GlyphSlot g, int left, int top, Colour colour) {
    const FT_Bitmap& bm = g->bitmap;
    for (unsigned row = 0; row < bm.rows; ++row)
        for (unsigned col = 0; col < bm.width; ++col) {
            // Each bitmap byte is coverage from 0 to 255, and rows lie pitch bytes apart.
            float cover = bm.buffer[row * bm.pitch + col] / 255.0f;
            if (cover > 0) picture.blend(left + int(col), top + int(row), colour, cover);
        }
}

int FontRasterizer::draw(Raster& picture, int x, int baselineY, const std::string& text, Colour colour) {
    int pen = x;
    for (unsigned char c : text) {
        if (FT_Load_Char(FACE, c, FT_LOAD_RENDER) != 0) continue;
        FT_GlyphSlot g = FACE->glyph;
        blitGlyph(picture, g, pen + g->bitmap_left, baselineY - g->bitmap_top, colour);
        pen += int(g->advance.x >> 6);
    }
    return pen;
}

void FontRasterizer::drawCentred(Raster& picture, int cx, int baselineY, const std::string& text,
                                 Colour colour) {
    draw(picture, cx - measure(text) / 2, baselineY, text, colour);
}

void FontRasterizer::drawInCell(Raster& picture, int x, int y, int cell, unsigned char c, Colour colour) {
    if (FT_Load_Char(FACE, c, FT_LOAD_RENDER) != 0) return;
    FT_GlyphSlot g = FACE->glyph;
    int advance = int(g->advance.x >> 6);
    // Glyphs share one baseline so a line of text does not jump; the cell's lower quarter holds descenders.
    int baseline = y + cell * 3 / 4;
    // The advance is centred in the cell: a 16-pixel advance in a 32-pixel cell starts 8 pixels
    // in.
    blitGlyph(picture, g, x + (cell - advance) / 2 + g->bitmap_left, baseline - g->bitmap_top, colour);
}
