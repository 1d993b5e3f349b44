#pragma once

#include <cstdint>
#include <vector>

// An 8-bit RGBA picture held top row first, the way pictures are drawn and stored on disk.
struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
};

class Raster {
public:
    Raster(int width, int height, Colour fill = {0, 0, 0, 1});

    int width() const { return w; }
    int height() const { return h; }
    const std::vector<uint8_t>& bytes() const { return pixels; }

    Colour get(int x, int y) const;
    void set(int x, int y, Colour c);
    // Source-over blend of c with the given coverage (0..1); coordinates outside are ignored.
    void blend(int x, int y, Colour c, float coverage);
    void fillRect(int x0, int y0, int x1, int y1, Colour c);
    // Rounded rectangle outline or fill, antialiased along its edge.
    void roundedRect(float x0, float y0, float x1, float y1, float radius, Colour c, float thickness);
    void disc(float cx, float cy, float radius, Colour c);
    void ring(float cx, float cy, float radius, float thickness, Colour c);

private:
    int w, h;
    std::vector<uint8_t> pixels;
};

float clamp01(float v);
Colour mixColour(Colour a, Colour b, float t);

// Deterministic hash noise: the same on every machine and every run, tileable with the given period.
float hashNoise(int x, int y, uint32_t seed);
float tileableValueNoise(float x, float y, int period, uint32_t seed);
float tileableFbm(float x, float y, int period, int octaves, uint32_t seed);
