// Every picture of data/: start-up textures, the caustics animation, the bitmap font, the overlay
// pictures with their text, and the textures the level's rooms use.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Assets.h"
#include "FontRasterizer.h"
#include "PictureFiles.h"
#include "Raster.h"

namespace {

const float kPi = 3.14159265f;

// Prefixes every name with root and routes each failure into the caller's error string, which it
// holds by reference.
struct Writer {
    std::string root;
    std::string& error;
    bool png(const std::string& name, const Raster& r) { return writePNG(root + "/" + name, r, error); }
    bool bmp(const std::string& name, const Raster& r) { return writeBMP24(root + "/" + name, r, error); }
};

Colour rgb(float r, float g, float b, float a = 1) {
    return {r, g, b, a};
}

// Sea water seen from above: blue-green with soft ripples; partly transparent so the sea floor shows.
Raster waterSkin() {
    Raster r(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // The coordinates run 0 to 8 across the picture, the same 8 passed as the third
            // argument.
            float n = tileableFbm(x / 16.0f, y / 16.0f, 8, 4, 11);
            // ripple is 1 where n is exactly 0.5 and 0 once n is 1/6 away; at n = 0.6 it is 0.4
            // cubed, 0.064.
            float ripple = std::pow(clamp01(1 - std::fabs(n - 0.5f) * 6), 3);
            Colour c = mixColour(rgb(0.08f, 0.36f, 0.46f), rgb(0.18f, 0.62f, 0.68f), n);
            c = mixColour(c, rgb(0.75f, 0.95f, 0.95f), ripple * 0.6f);
            // Alpha runs from 0.62 to 0.87, with the ripple crests the least transparent.
            c.a = 0.62f + ripple * 0.25f;
            r.set(x, y, c);
        }
    return r;
}

// The diver's suit: a light neoprene weave the vertex colours tint, with faint panel seams.
Raster suitTexture() {
    Raster r(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // (x + y) % 4 < 2 darkens diagonal stripes two pixels wide.
            float weave = ((x + y) % 4 < 2 ? 0.04f : 0.0f) + hashNoise(x, y, 3) * 0.06f;
            // The seams run along columns 0 and 32 and rows 0 and 32.
            float seam = (x % 32 == 0 || y % 32 == 0) ? 0.18f : 0.0f;
            float v = 0.95f - weave - seam;
            r.set(x, y, rgb(v, v, v));
        }
    return r;
}

Raster rockTexture(int size, uint32_t seed, Colour dark, Colour light) {
    Raster r(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // fx and fy span 0 to 8 for any size.
            float fx = x * 8.0f / size, fy = y * 8.0f / size;
            float n = tileableFbm(fx, fy, 8, 5, seed);
            // The strata are bands along fy, bent by n.
            float strata = 0.5f + 0.5f * std::sin((fy + n * 3) * kPi * 1.5f);
            // Cracks appear only where the second noise lies within 1/30 of 0.5.
            float crack = clamp01(1 - std::fabs(tileableFbm(fx, fy, 8, 3, seed + 7) - 0.5f) * 30);
            Colour c = mixColour(dark, light, clamp01(n * 0.8f + strata * 0.35f));
            c = mixColour(c, rgb(0.05f, 0.05f, 0.06f), crack * 0.5f);
            r.set(x, y, c);
        }
    return r;
}

// Sea floor: pale sand with ripple marks, pebbles and tufts of sea grass, tiling seamlessly.
Raster seaFloor() {
    const int size = 256;
    Raster r(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float fx = x * 8.0f / size, fy = y * 8.0f / size;
            float n = tileableFbm(fx, fy, 8, 5, 21);
            float marks = 0.5f + 0.5f * std::sin((fx + n * 2.5f) * kPi * 2);
            float grass = tileableFbm(fx * 0.5f, fy * 0.5f, 4, 3, 33);
            Colour sand = mixColour(rgb(0.62f, 0.55f, 0.40f), rgb(0.86f, 0.80f, 0.62f),
                                    clamp01(n * 0.7f + marks * 0.3f));
            // Grass starts where the coarse noise passes 0.55 and is full from about 0.72; the
            // sine then slices it into slanted blades.
            float blades =
                clamp01((grass - 0.55f) * 6) * (0.6f + 0.4f * std::sin((fx * 9 + fy * 2) * kPi * 2));
            Colour c = mixColour(sand, rgb(0.22f, 0.45f, 0.20f), clamp01(blades) * 0.85f);
            // Integer division gives each 6 × 6 block one value, and only blocks above 0.97 turn
            // pebble grey.
            float pebble = hashNoise(x / 6, y / 6, 47);
            if (pebble > 0.97f) c = mixColour(c, rgb(0.45f, 0.42f, 0.40f), 0.7f);
            r.set(x, y, c);
        }
    return r;
}

// A frond standing on the bottom edge of the picture (t = 0 is the foot): wavy stem with blades
// alternating left and right, transparent around it so the seaweed shader can cut it out.
Raster seaweedFrond() {
    const int w = 64, h = 256;
    Raster r(w, h, rgb(0, 0, 0, 0));
    for (int y = 0; y < h; ++y) {
        // Picture rows count down from the top, so row 0 is the tip.
        float up = 1 - float(y) / h; // 0 at the foot, 1 at the tip
        float stemX = w * 0.5f + std::sin(up * kPi * 3) * 5;
        float bladeWidth = 7 + 20 * std::pow(std::fabs(std::sin(up * kPi * 6)), 0.7f) * (1 - up * 0.5f);
        // The sine makes six half-waves over the height, and side flips at each one, so blades
        // alternate left and right.
        float side = std::sin(up * kPi * 6) > 0 ? 1.0f : -1.0f;
        for (int x = 0; x < w; ++x) {
            float dx = (x + 0.5f) - stemX;
            // The stem is solid within 2 pixels of its centre line and fades to nothing at 3.
            float stem = clamp01(3.0f - std::fabs(dx));
            float blade = (dx * side > 0) ? clamp01(bladeWidth - std::fabs(dx))
                                          : clamp01(bladeWidth * 0.35f - std::fabs(dx));
            float cover = std::max(stem, blade);
            // The top 3% fades out: at up = 0.985 the cover is halved.
            if (up > 0.97f) cover *= (1 - up) / 0.03f;
            if (cover <= 0) continue;
            float shade = 0.55f + 0.45f * clamp01(1 - std::fabs(dx) / (bladeWidth + 1));
            Colour c =
                mixColour(rgb(0.10f, 0.32f, 0.08f), rgb(0.45f, 0.75f, 0.20f), shade * (0.6f + 0.4f * up));
            // Alpha is cut hard at half cover, so the frond keeps no soft edge.
            c.a = cover >= 0.5f ? 1.0f : 0.0f;
            if (c.a > 0) r.set(x, y, c);
        }
    }
    return r;
}

// A key icon in the given colour: bow with a hole, shaft and bit, outlined in dark so it reads on
// any background of the scene.
Raster keyIcon(Colour colour) {
    Raster r(64, 128, rgb(0, 0, 0, 0));
    Colour outline = rgb(0.05f, 0.05f, 0.08f);
    Colour light = mixColour(colour, rgb(1, 1, 1), 0.45f);
    for (int pass = 0; pass < 2; ++pass) {
        // The first pass draws every part 3 pixels larger in the outline colour. The second draws
        // them at true size on top, leaving a dark rim.
        float grow = pass == 0 ? 3.0f : 0.0f;
        Colour c = pass == 0 ? outline : colour;
        r.disc(32, 30, 22 + grow, c);
        r.fillRect(int(27 - grow), 44, int(37 + grow), int(118 + grow), c);
        r.fillRect(int(37 - grow), int(92 - grow), int(52 + grow), int(100 + grow), c);
        r.fillRect(int(37 - grow), int(106 - grow), int(48 + grow), int(114 + grow), c);
    }
    // A dark disc of radius 10 behind the hole leaves a 2.5-pixel rim around the 7.5-pixel hole
    // punched below.
    r.disc(32, 30, 10, outline);
    r.ring(32, 30, 16, 3, light);
    r.fillRect(29, 50, 31, 112, light);
    // Punch the hole of the bow through to the background.
    for (int y = 20; y < 41; ++y)
        for (int x = 22; x < 43; ++x) {
            float dx = x + 0.5f - 32, dy = y + 0.5f - 30;
            if (dx * dx + dy * dy < 7.5f * 7.5f) r.set(x, y, rgb(0, 0, 0, 0));
        }
    return r;
}

// The desktop icon: the gold key over a rounded tile of sea water, lighter towards the surface.
Raster desktopIcon() {
    const int size = 192;
    Raster r(size, size, rgb(0, 0, 0, 0));
    // This white fill only marks the tile's shape. The loop below keeps its alpha and replaces its
    // colour with the gradient.
    r.roundedRect(8, 8, size - 8, size - 8, 36, rgb(1, 1, 1), 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The top row gets the lighter sea colour and the bottom row the dark one.
            Colour c = mixColour(rgb(0.18f, 0.62f, 0.70f), rgb(0.03f, 0.16f, 0.30f), y / float(size - 1));
            c.a = r.get(x, y).a;
            r.set(x, y, c);
        }
    r.roundedRect(8, 8, size - 8, size - 8, 36, rgb(0.75f, 0.95f, 0.95f), 4);
    const Raster key = keyIcon(rgb(1.0f, 0.78f, 0.15f));
    for (int y = 0; y < key.height(); ++y)
        for (int x = 0; x < key.width(); ++x) {
            Colour c = key.get(x, y);
            // The 64 × 128 key lands centred at (64, 32), blended by its own alpha.
            r.blend(x + (size - key.width()) / 2, y + (size - key.height()) / 2, c, c.a);
        }
    return r;
}

Raster ctrlPrompt(FontRasterizer& bold) {
    Raster r(128, 128, rgb(0, 0, 0, 0));
    r.roundedRect(6, 10, 122, 118, 18, rgb(0.05f, 0.08f, 0.12f, 0.85f), 0);
    r.roundedRect(14, 16, 114, 100, 14, rgb(0.92f, 0.92f, 0.88f), 0);
    r.roundedRect(14, 16, 114, 100, 14, rgb(0.55f, 0.55f, 0.52f), 4);
    // The size is set before each draw because it is state of the face, shared by every later
    // call.
    bold.setPixelSize(40);
    bold.drawCentred(r, 64, 72, "Ctrl", rgb(0.08f, 0.08f, 0.1f));
    bold.setPixelSize(17);
    bold.drawCentred(r, 64, 114, "pull lever", rgb(1, 0.9f, 0.4f));
    return r;
}

// Draws two columns of key and action under a centred title, on a translucent rounded panel.
Raster controlsPicture(FontRasterizer& bold, FontRasterizer& regular) {
    const int w = 1024, h = 256;
    Raster r(w, h, rgb(0, 0, 0, 0));
    r.roundedRect(4, 4, w - 4, h - 4, 28, rgb(0.02f, 0.10f, 0.16f, 0.82f), 0);
    r.roundedRect(4, 4, w - 4, h - 4, 28, rgb(0.45f, 0.85f, 0.90f), 4);
    bold.setPixelSize(38);
    bold.drawCentred(r, w / 2, 52, "How to swim", rgb(1.0f, 0.88f, 0.35f));
    struct Line {
        const char* key;
        const char* what;
    };
    // An empty key continues the previous line's text.
    const Line left[] = {{"Space", "hold to charge a stroke,"},
                         {"", "release to glide"},
                         {"Arrows", "left/right turn, up/down pitch"},
                         {"Left Ctrl", "pull a lever"},
                         {"E", "edit the room, and back"}};
    const Line right[] = {{"F1", "show this help"},    {"F4", "restart the level"},
                          {"Escape", "pause"},         {"F11", "full screen (Alt+Enter)"},
                          {"F12", "save a screenshot"}, {"M", "sound off and on"}};
    Colour keyColour = rgb(0.55f, 0.95f, 1.0f), textColour = rgb(0.95f, 0.97f, 1.0f);
    // Both halves in one size and spacing: six lines fill the height under the title.
    auto column = [&](const Line* lines, size_t count, int keyX, int textX) {
        // The baselines fall at 94, 123 and so on; the sixth is 239, inside the panel that ends at
        // 252.
        int y = 94;
        for (size_t i = 0; i < count; ++i) {
            bold.setPixelSize(23);
            bold.draw(r, keyX, y, lines[i].key, keyColour);
            regular.setPixelSize(23);
            regular.draw(r, textX, y, lines[i].what, textColour);
            y += 29;
        }
    };
    column(left, std::size(left), 36, 160);
    column(right, std::size(right), 640, 744);
    return r;
}

// The 16 x 16 glyph grid of the bitmap font: character c in column c mod 16, row c / 16 from the
// top, drawn white on black because the font reader takes each pixel's alpha from its red.
Raster fontGrid(FontRasterizer& mono) {
    const int cell = 32;
    // The grid is 512 × 512, a width writeBMP24 accepts.
    Raster r(cell * 16, cell * 16, rgb(0, 0, 0));
    mono.setPixelSize(26);
    // Only printable characters 33 to 126 are drawn, so the other cells, space included, stay
    // black. Example: 'A', 65, goes to column 1, row 4, with its cell corner at (32, 128).
    for (int c = 33; c < 127; ++c)
        mono.drawInCell(r, (c % 16) * cell, (c / 16) * cell, cell, (unsigned char)c, rgb(1, 1, 1));
    return r;
}

// One frame of the caustics loop: bright lines where light focused by the waves crosses the floor.
// Cell centres circle on orbits that close after the 32 frames, and the picture wraps on both axes,
// so it tiles in space and loops in time.
Raster causticsFrame(int frame) {
    const int size = 128, points = 14;
    Raster r(size, size);
    // t runs from 0 to 31/32; frame 32 would equal frame 0, so the 32 frames loop.
    float t = float(frame) / 32.0f;
    float px[2][points], py[2][points];
    for (int layer = 0; layer < 2; ++layer)
        for (int i = 0; i < points; ++i) {
            // Centres, radii and phases come from hashNoise with fixed seeds, so every frame uses
            // the same points and only their angle moves.
            float bx = hashNoise(i, layer, 71), by = hashNoise(i, layer, 72);
            float radius = 0.04f + 0.05f * hashNoise(i, layer, 73);
            // Each point makes a whole number of turns per loop, so it is back at its start when t
            // reaches 1.
            float turns = (i % 3 == 0) ? -1.0f : (i % 3 == 1 ? 1.0f : 2.0f);
            float phase = hashNoise(i, layer, 74) * 2 * kPi;
            float a = phase + turns * t * 2 * kPi;
            px[layer][i] = bx + radius * std::cos(a);
            py[layer][i] = by + radius * std::sin(a);
        }
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float intensity = 0;
            for (int layer = 0; layer < 2; ++layer) {
                // Layer 1 doubles the coordinates, so its cells repeat twice across the picture,
                // smaller and fainter.
                float scale = layer == 0 ? 1.0f : 2.0f;
                float u = (x + 0.5f) / size * scale, v = (y + 0.5f) / size * scale;
                u -= std::floor(u);
                v -= std::floor(v);
                float d1 = 9, d2 = 9;
                for (int i = 0; i < points; ++i) {
                    float dx = u - px[layer][i], dy = v - py[layer][i];
                    // Rounding the difference away wraps distances across the edges, so cells
                    // continue over the seam.
                    dx -= std::round(dx);
                    dy -= std::round(dy);
                    float d = std::sqrt(dx * dx + dy * dy);
                    if (d < d1) {
                        d2 = d1;
                        d1 = d;
                    } else if (d < d2)
                        d2 = d;
                }
                // d2 - d1 is small near the border between the two nearest points; layer 0 lights
                // up within 0.045 of it and layer 1 within 0.03.
                float edge = clamp01(1 - (d2 - d1) / (layer == 0 ? 0.045f : 0.03f));
                intensity += std::pow(edge, 2.2f) * (layer == 0 ? 0.75f : 0.45f);
            }
            // The 0.08 keeps a dim floor between the bright lines.
            float v = clamp01(0.08f + intensity);
            r.set(x, y, rgb(v * 0.85f, v * 0.97f, v));
        }
    return r;
}

Raster woodPlanks() {
    Raster r(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // There are four planks 32 pixels wide, each with its own noise seed and offset.
            int plank = x / 32;
            float grain = tileableFbm(x / 32.0f + plank * 0.37f, y / 4.0f, 4, 3, 90 + plank);
            float rings = 0.5f + 0.5f * std::sin((x % 32) * 0.5f + grain * 8);
            Colour c = mixColour(rgb(0.36f, 0.22f, 0.11f), rgb(0.62f, 0.42f, 0.22f),
                                 clamp01(rings * 0.6f + grain * 0.5f));
            // Columns 0 and 31 of each plank darken into the gaps between planks.
            if (x % 32 == 0 || x % 32 == 31) c = mixColour(c, rgb(0.1f, 0.06f, 0.03f), 0.7f);
            // Each plank gets one end joint, staggered by 40 rows: plank 0 at row 0, plank 1 at
            // 88, plank 2 at 48 and plank 3 at 8.
            if ((y + plank * 40) % 128 == 0) c = mixColour(c, rgb(0.1f, 0.06f, 0.03f), 0.6f);
            r.set(x, y, c);
        }
    return r;
}

// Two channels of smooth offsets around 0.5: a bending map for light passing through the surface.
Raster refractionMap() {
    Raster r(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            float a = tileableFbm(x / 16.0f, y / 16.0f, 8, 3, 120);
            float b = tileableFbm(x / 16.0f, y / 16.0f, 8, 3, 121);
            // Red and green carry the two offsets; blue is 0.5 plus half their difference.
            r.set(x, y, rgb(a, b, 0.5f + 0.5f * (a - b)));
        }
    return r;
}

Raster stoneBricks() {
    Raster r(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            int row = y / 32;
            // Bricks are 32 pixels high and 64 wide, with every odd row shifted half a brick, 32
            // pixels.
            int bx = (x + (row % 2) * 32) % 128;
            bool mortar = (y % 32) < 3 || (bx % 64) < 3;
            // The seed changes with each brick and row, so neighbouring bricks differ in shade.
            float n = tileableFbm(x / 16.0f, y / 16.0f, 8, 4, 140 + (bx / 64) + row * 2);
            Colour c = mixColour(rgb(0.40f, 0.42f, 0.40f), rgb(0.66f, 0.66f, 0.60f), n);
            c = mixColour(c, rgb(0.25f, 0.42f, 0.25f),
                          clamp01((tileableFbm(x / 32.0f, y / 32.0f, 4, 2, 150) - 0.55f) * 4) * 0.6f);
            // Mortar is applied last, so it overrides both shade and moss.
            if (mortar) c = rgb(0.22f, 0.24f, 0.24f);
            r.set(x, y, c);
        }
    return r;
}

Raster metalPlate(Colour base) {
    Raster r(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float n = tileableFbm(x / 8.0f, y / 8.0f, 8, 3, 160);
            float sheen = 0.5f + 0.5f * std::sin((x + y) * kPi / 32);
            Colour c = mixColour(mixColour(base, rgb(0, 0, 0), 0.45f), mixColour(base, rgb(1, 1, 1), 0.35f),
                                 clamp01(sheen * 0.7f + n * 0.4f));
            float rust = clamp01((tileableFbm(x / 16.0f, y / 16.0f, 4, 3, 161) - 0.62f) * 5);
            c = mixColour(c, rgb(0.35f, 0.2f, 0.1f), rust * 0.5f);
            r.set(x, y, c);
        }
    // Four rivets sit 8 pixels in from each corner.
    for (int cx : {8, 56})
        for (int cy : {8, 56})
            r.disc(float(cx), float(cy), 3.5f, mixColour(base, rgb(1, 1, 1), 0.5f));
    return r;
}

// Bright enamel for keys and treasure: smooth colour with a highlight band.
Raster shinyPaint(Colour base) {
    Raster r(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The highlight peaks on the diagonal x + y = 24 and fades out 10 pixels to either
            // side.
            float band = clamp01(1 - std::fabs(float(x + y) - 24) / 10);
            r.set(x, y, mixColour(base, rgb(1, 1, 1), band * 0.5f + hashNoise(x, y, 180) * 0.05f));
        }
    return r;
}

// Temple floor mosaic: small square tiles in two blues with a gold border every fourth tile.
Raster mosaicTiles() {
    Raster r(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            int tx = x / 16, ty = y / 16;
            // Tiles are 16 pixels wide, with a 2-pixel grout line along their top and left edges.
            bool grout = x % 16 < 2 || y % 16 < 2;
            float n = hashNoise(tx, ty, 190);
            Colour c = (tx + ty) % 2 ? rgb(0.20f, 0.45f, 0.62f) : rgb(0.80f, 0.85f, 0.78f);
            // With eight tiles across, only tile column 0 and tile row 0 turn gold, so the border
            // shows once per repeat of the picture.
            if (tx % 8 == 0 || ty % 8 == 0) c = rgb(0.78f, 0.62f, 0.22f);
            c = mixColour(c, rgb(0, 0, 0), n * 0.15f);
            if (grout) c = rgb(0.30f, 0.30f, 0.28f);
            r.set(x, y, c);
        }
    return r;
}

// Coral: warm pink with pores.
Raster coralTexture() {
    Raster r(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float n = tileableFbm(x / 8.0f, y / 8.0f, 8, 3, 200);
            // Pores darken where the fine noise drops below 1/3.5, fully dark at 0.
            float pore = clamp01(1 - tileableValueNoise(x / 3.0f, y / 3.0f, 21, 201) * 3.5f);
            Colour c = mixColour(rgb(0.85f, 0.35f, 0.38f), rgb(1.0f, 0.62f, 0.50f), n);
            r.set(x, y, mixColour(c, rgb(0.45f, 0.12f, 0.18f), pore));
        }
    return r;
}

} // namespace

bool makePictures(const std::string& root, const std::string& fontDir, std::string& error) {
    FontRasterizer bold, regular, mono;
    // All three fonts are loaded before any file is written, and the first one that fails stops
    // the run with its path in error.
    if (!bold.load(fontDir + "/DejaVuSans-Bold.ttf", error) ||
        !regular.load(fontDir + "/DejaVuSans.ttf", error) ||
        !mono.load(fontDir + "/DejaVuSansMono-Bold.ttf", error))
        return false;
    Writer w{root, error};
    // && stops at the first failed write, leaving that file's message in error. Every BMP here is
    // 4, 64, 128 or 512 pixels wide, each a multiple of 4.
    bool ok = w.png("water.png", waterSkin()) && w.bmp("wall.bmp", suitTexture()) &&
              w.png("cliff.png", rockTexture(128, 5, rgb(0.25f, 0.22f, 0.20f), rgb(0.60f, 0.55f, 0.48f))) &&
              w.bmp("blackpixel.bmp", Raster(4, 4, rgb(0, 0, 0))) &&
              w.png("redkey.png", keyIcon(rgb(0.90f, 0.15f, 0.12f))) &&
              w.png("greenkey.png", keyIcon(rgb(0.20f, 0.80f, 0.25f))) &&
              w.png("bluekey.png", keyIcon(rgb(0.20f, 0.45f, 0.95f))) &&
              w.png("goldkey.png", keyIcon(rgb(1.0f, 0.78f, 0.15f))) && w.png("ctrl.png", ctrlPrompt(bold)) &&
              w.png("swimmingcontrols.png", controlsPicture(bold, regular)) &&
              w.bmp("font.bmp.fnt", fontGrid(mono)) && w.bmp("wood.bmp", woodPlanks()) &&
              w.png("underwaterRefraction.png", refractionMap()) && w.png("grass.png", seaFloor()) &&
              w.png("kelmar-icon.png", desktopIcon());
    for (int i = 1; ok && i <= 32; ++i)
        ok = w.png("water2/" + std::to_string(i) + ".png", causticsFrame(i - 1));
    ok = ok && w.png("textures/stone.png", stoneBricks()) &&
         w.png("textures/metal.png", metalPlate(rgb(0.45f, 0.48f, 0.50f))) &&
         w.png("textures/gold.png", shinyPaint(rgb(0.95f, 0.72f, 0.12f))) &&
         w.png("textures/red.png", shinyPaint(rgb(0.85f, 0.12f, 0.10f))) &&
         w.png("textures/green.png", shinyPaint(rgb(0.15f, 0.75f, 0.22f))) &&
         w.png("textures/blue.png", shinyPaint(rgb(0.15f, 0.38f, 0.92f))) &&
         w.png("textures/mosaic.png", mosaicTiles()) && w.png("textures/coral.png", coralTexture()) &&
         w.png("textures/rock.png", rockTexture(128, 9, rgb(0.20f, 0.24f, 0.26f), rgb(0.50f, 0.56f, 0.55f)));
    return ok;
}
