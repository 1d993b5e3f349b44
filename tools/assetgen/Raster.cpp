/*
 * Keeps a picture as a flat vector of RGBA bytes, four per pixel in row order, and draws into it
 * with float colours. set quantises each channel to a byte, get turns bytes back into floats, and
 * blend joins the two for source-over compositing with straight alpha. The shape methods turn a
 * distance into per-pixel coverage and hand it to blend, which drops pixels outside the picture.
 * The noise functions hash integer lattice points to values in [0, 1] and smooth them into value
 * noise that wraps with a given period.
 */
#include "Raster.h"

#include <algorithm>
#include <cmath>

// The byte count is computed in size_t rather than int, and the fill goes through set, so it is
// quantised like any other colour.
Raster::Raster(int width, int height, Colour fill) : w(width), h(height), pixels(size_t(width) * height * 4) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            set(x, y, fill);
}

float clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

Colour mixColour(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Clamps first, then rounds: 0.5 gives 127.5, stored as 128.
static uint8_t toByte(float v) {
    return uint8_t(std::lround(clamp01(v) * 255.0f));
}

// Coordinates must lie inside the picture; unlike set and blend, get does not check them.
Colour Raster::get(int x, int y) const {
    const uint8_t* p = &pixels[(size_t(y) * w + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Raster::set(int x, int y, Colour c) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    uint8_t* p = &pixels[(size_t(y) * w + x) * 4];
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = toByte(c.a);
}

void Raster::blend(int x, int y, Colour c, float coverage) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    // Coverage scales the source alpha. Example: half coverage over an opaque pixel gives a = 0.5
    // and outA = 1, so each channel is half source, half destination; over a fully transparent
    // pixel outA = a and the source colour is kept as it is.
    float a = clamp01(c.a * coverage);
    if (a <= 0) return;
    Colour d = get(x, y);
    float outA = a + d.a * (1 - a);
    Colour o{0, 0, 0, outA};
    if (outA > 0) {
        o.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
        o.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
        o.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
    }
    set(x, y, o);
}

// Half-open bounds clipped to the picture: x0..x1 covers x0 up to x1 - 1. Full coverage still
// blends, so a c.a below 1 lets the old pixel show through.
void Raster::fillRect(int x0, int y0, int x1, int y1, Colour c) {
    for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(w, x1); ++x)
            blend(x, y, c, 1);
}

// Signed distance to a rounded rectangle: negative inside.
static float roundedRectDistance(float px, float py, float x0, float y0, float x1, float y1, float r) {
    float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    float hx = (x1 - x0) * 0.5f - r, hy = (y1 - y0) * 0.5f - r;
    float qx = std::fabs(px - cx) - hx, qy = std::fabs(py - cy) - hy;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    // Example: square 0..10 with r = 2 and point (5, 5): q is (-3, -3), the outside term is 0, and
    // the result is -3 - 2 = -5, the distance to the nearest side.
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

void Raster::roundedRect(float x0, float y0, float x1, float y1, float radius, Colour c, float thickness) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float d = roundedRectDistance(x + 0.5f, y + 0.5f, x0, y0, x1, y1, radius);
            // An outline lies wholly inside the shape: with thickness 8, coverage is 0.5 at d = 0
            // and d = -8 and full between -7.5 and -0.5. A fill gets 0.5 exactly on the edge.
            float cover = thickness > 0 ? clamp01(thickness * 0.5f + 0.5f - std::fabs(d + thickness * 0.5f))
                                        : clamp01(0.5f - d);
            if (cover > 0) blend(x, y, c, cover);
        }
}

void Raster::disc(float cx, float cy, float radius, Colour c) {
    // The loop box is padded two pixels past the radius so the antialiased rim fits inside it;
    // cover is 0.5 where a pixel centre lies exactly radius away.
    int x0 = int(cx - radius - 2), x1 = int(cx + radius + 2);
    int y0 = int(cy - radius - 2), y1 = int(cy + radius + 2);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            float cover = clamp01(radius + 0.5f - std::sqrt(dx * dx + dy * dy));
            if (cover > 0) blend(x, y, c, cover);
        }
}

void Raster::ring(float cx, float cy, float radius, float thickness, Colour c) {
    int x0 = int(cx - radius - thickness - 2), x1 = int(cx + radius + thickness + 2);
    int y0 = int(cy - radius - thickness - 2), y1 = int(cy + radius + thickness + 2);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            // d is the distance from the circle itself, so the band of width thickness is centred
            // on the radius.
            float d = std::fabs(std::sqrt(dx * dx + dy * dy) - radius);
            float cover = clamp01(thickness * 0.5f + 0.5f - d);
            if (cover > 0) blend(x, y, c, cover);
        }
}

// Uses only unsigned arithmetic, which wraps, so the result is fixed for any inputs. The low 24
// bits are divided by their maximum, giving 0 to 1 inclusive.
float hashNoise(int x, int y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B1u;
    h ^= uint32_t(x) * 0x85EBCA77u;
    h = (h << 13) | (h >> 19);
    h ^= uint32_t(y) * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / float(0xFFFFFF);
}

// Works for negatives: wrap(-1, 8) is 7. period must not be zero.
static int wrap(int v, int period) {
    return ((v % period) + period) % period;
}

float tileableValueNoise(float x, float y, int period, uint32_t seed) {
    int ix = int(std::floor(x)), iy = int(std::floor(y));
    float fx = x - ix, fy = y - iy;
    // Smoothstep of the fraction: fx = 0.25 gives sx = 0.15625, with zero slope at the cell
    // corners so neighbouring cells join smoothly.
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    // Corners are wrapped, so the noise at x and at x + period is the same.
    float a = hashNoise(wrap(ix, period), wrap(iy, period), seed);
    float b = hashNoise(wrap(ix + 1, period), wrap(iy, period), seed);
    float c = hashNoise(wrap(ix, period), wrap(iy + 1, period), seed);
    float d = hashNoise(wrap(ix + 1, period), wrap(iy + 1, period), seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Each octave doubles frequency and period together, so every octave still repeats after the
// original period. With 3 octaves norm is 0.875, and dividing by it keeps the sum within 0 to 1;
// octaves must be at least 1 or norm stays 0.
float tileableFbm(float x, float y, int period, int octaves, uint32_t seed) {
    float sum = 0, amplitude = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        // The seed steps by 101 per octave so the octaves differ from one another.
        sum += tileableValueNoise(x, y, period, seed + uint32_t(o) * 101u) * amplitude;
        norm += amplitude;
        amplitude *= 0.5f;
        x *= 2;
        y *= 2;
        period *= 2;
    }
    return sum / norm;
}
