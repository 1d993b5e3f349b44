// The files of the two car scenes: the curved-terrain landscape and the car-dodging game with its
// cars file and camera travel script.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Assets.h"
#include "FontRasterizer.h"
#include "MeshBuilder.h"
#include "PictureFiles.h"
#include "Raster.h"

namespace {

const float kPi = 3.14159265f;

// Alpha defaults to opaque, so only the transparent backgrounds pass a fourth value.
Colour rgb(float r, float g, float b, float a = 1) {
    return {r, g, b, a};
}

Raster meadow(int size) {
    Raster r(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The noise coordinates span 8 lattice cells across the picture with period 8, so the
            // grass tiles at its edges.
            float n = tileableFbm(x * 8.0f / size, y * 8.0f / size, 8, 4, 300);
            // Roughly 15 percent of pixels, where the hash exceeds 0.85, are lifted by 0.12 as
            // blades; the sum is clamped before mixing dark to light green.
            float blade = hashNoise(x, y, 301) > 0.85f ? 0.12f : 0.0f;
            r.set(x, y, mixColour(rgb(0.18f, 0.42f, 0.12f), rgb(0.40f, 0.65f, 0.22f), clamp01(n + blade)));
        }
    return r;
}

// The spinning bar: a steel beam with yellow and black warning stripes.
Raster barStripes() {
    Raster r(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Diagonal stripes 8 pixels wide: (3, 4) gives 7 / 8 = 0, yellow; (5, 4) gives 9 / 8 =
            // 1, black.
            bool stripe = ((x + y) / 8) % 2 == 0;
            Colour c = stripe ? rgb(0.95f, 0.78f, 0.1f) : rgb(0.08f, 0.08f, 0.08f);
            // The four outermost columns on each side are grey steel, overriding the stripes.
            if (x < 4 || x > 59) c = rgb(0.5f, 0.5f, 0.55f);
            r.set(x, y, c);
        }
    return r;
}

// A lorry seen from above, cab towards the top of the picture (the way it drives).
Raster truckTopView() {
    const int w = 64, h = 176;
    Raster r(w, h, rgb(0.2f, 0.2f, 0.2f));
    // Later drawings cover earlier ones, so the order is trailer, its rib lines every 12 rows,
    // cab, windscreen and then headlights.
    r.roundedRect(4, 40, 60, 172, 4, rgb(0.85f, 0.85f, 0.82f), 0);
    for (int y = 52; y < 168; y += 12)
        r.fillRect(6, y, 58, y + 1, rgb(0.6f, 0.6f, 0.58f));
    r.roundedRect(6, 4, 58, 38, 8, rgb(0.80f, 0.15f, 0.12f), 0);
    r.roundedRect(10, 8, 54, 18, 3, rgb(0.35f, 0.6f, 0.8f), 0);
    r.disc(10, 5, 3, rgb(1, 1, 0.7f));
    r.disc(54, 5, 3, rgb(1, 1, 0.7f));
    return r;
}

Raster heart() {
    // Transparent background: only pixels on the curve or its rim receive alpha.
    Raster r(64, 64, rgb(0, 0, 0, 0));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // The classic heart curve (x^2 + y^2 - 1)^3 - x^2 y^3 <= 0, scaled into the picture.
            float u = (x + 0.5f - 32) / 19.0f, v = (36 - (y + 0.5f)) / 19.0f;
            // u and v map the pixel centre to curve units at 19 pixels per unit, centred on (32,
            // 36), with v flipped so up is positive.
            float a = u * u + v * v - 1;
            float f = a * a * a - u * u * v * v * v;
            if (f <= 0) {
                // The highlight is centred at (-0.45, 0.45), the upper left, and fades to nothing
                // 0.4 units away.
                float shine = clamp01(1 - std::hypot(u + 0.45f, v - 0.45f) * 2.5f);
                r.set(x, y, mixColour(rgb(0.85f, 0.08f, 0.15f), rgb(1, 0.7f, 0.75f), shine));
            } else if (f < 0.08f) {
                r.set(x, y, rgb(0.3f, 0.02f, 0.05f));
            }
        }
    return r;
}

// Asphalt with the edge lines and dashed lane lines running along t.
Raster roadSurface() {
    const int size = 256;
    Raster r(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Fine per-pixel grain plus smoother fbm grain, each at most 0.08; 256 / 32 gives 8
            // cells with period 8, so the smooth part tiles.
            float n = hashNoise(x, y, 320) * 0.08f + tileableFbm(x / 32.0f, y / 32.0f, 8, 3, 321) * 0.08f;
            Colour c = rgb(0.26f + n, 0.26f + n, 0.28f + n);
            // Edge lines are 6 pixels wide on both sides.
            bool edge = (x >= 10 && x < 16) || (x >= 240 && x < 246);
            // Dashes are 5 pixels wide around x = 88 and x = 168, painted for 36 of every 64 rows;
            // 256 is a multiple of 64, so the rhythm carries on across the top and bottom edges.
            bool dash = (std::abs(x - 88) < 3 || std::abs(x - 168) < 3) && (y % 64) < 36;
            if (edge) c = rgb(0.95f, 0.95f, 0.92f);
            if (dash) c = rgb(0.95f, 0.85f, 0.3f);
            r.set(x, y, c);
        }
    return r;
}

Raster titlePicture(FontRasterizer& bold, FontRasterizer& regular) {
    Raster r(1024, 512, rgb(0, 0, 0, 0));
    // The same rounded rectangle is filled translucent, then outlined 8 pixels thick; the outline
    // sits inside the shape, so the border does not reach past the fill.
    r.roundedRect(16, 16, 1008, 496, 48, rgb(0.05f, 0.06f, 0.10f, 0.88f), 0);
    r.roundedRect(16, 16, 1008, 496, 48, rgb(0.95f, 0.78f, 0.1f), 8);
    // The pixel size is set just before the text it applies to; bold is used at 120 for the
    // heading and again at 44 for the prompt.
    bold.setPixelSize(120);
    bold.drawCentred(r, 512, 210, "Kelmar Road", rgb(0.95f, 0.78f, 0.1f));
    regular.setPixelSize(40);
    regular.drawCentred(r, 512, 300, "Keep the spinning bar clear of the cars", rgb(0.95f, 0.95f, 1));
    regular.drawCentred(r, 512, 360, "Arrows drive, the middle lane scores most", rgb(0.75f, 0.85f, 1));
    bold.setPixelSize(44);
    bold.drawCentred(r, 512, 440, "Space to start", rgb(1, 1, 1));
    return r;
}

Raster starField() {
    const int size = 256;
    Raster r(size, size, rgb(0.01f, 0.01f, 0.04f));
    for (int i = 0; i < 220; ++i) {
        // Position and brightness come from hash rows 0, 1 and 2 of the star's index, so the same
        // 220 stars appear on every run; stars near an edge are clipped, not wrapped.
        float x = hashNoise(i, 0, 340) * size, y = hashNoise(i, 1, 340) * size;
        float b = 0.4f + 0.6f * hashNoise(i, 2, 340);
        // Brightness runs from 0.4 to 1, and stars above 0.9 get the larger radius.
        r.disc(x, y, b > 0.9f ? 1.2f : 0.6f, rgb(b, b, b * 0.95f + 0.05f));
    }
    return r;
}

// A tree on the footprint (0, 0)-(1, 1): trunk and three stacked cones of leaves.
MeshBuilder tree() {
    MeshBuilder m;
    m.addPrism(0.5f, 0.5f, 0.12f, 0, 1.2f, 6, {0.45f, 0.3f, 0.15f}, 1);
    for (int i = 0; i < 3; ++i) {
        // Tiers start at heights 1.0, 1.7 and 2.4 with radii 0.7, 0.55 and 0.4, and each cone is
        // 1.1 high, so each tier overlaps the one below.
        float z0 = 1.0f + i * 0.7f, radius = 0.7f - i * 0.15f;
        // Eight sectors per cone; each gives a side triangle up to the tip and a base triangle
        // listing the rim points in the opposite order.
        for (int s = 0; s < 8; ++s) {
            float a0 = 2 * kPi * s / 8, a1 = 2 * kPi * (s + 1) / 8;
            V3 p0{0.5f + radius * std::cos(a0), 0.5f + radius * std::sin(a0), z0};
            V3 p1{0.5f + radius * std::cos(a1), 0.5f + radius * std::sin(a1), z0};
            V3 tip{0.5f, 0.5f, z0 + 1.1f};
            // The green brightens a little with each higher tier.
            V3 green{0.15f + 0.05f * i, 0.5f + 0.08f * i, 0.15f};
            m.addTriangle(p0, p1, tip, {0, 0}, {1, 0}, {0.5f, 1}, green);
            m.addTriangle({0.5f, 0.5f, z0}, p1, p0, {0.5f, 0.5f}, {1, 0}, {0, 0}, green);
        }
    }
    return m;
}

// Three logs stacked on a 2 x 2 footprint.
MeshBuilder woodPile() {
    MeshBuilder m;
    const V3 bark{0.55f, 0.38f, 0.22f};
    for (int i = 0; i < 3; ++i) {
        // Two logs lie side by side centred at x = 0.5 and 1.5; the third is centred at x = 1.0
        // and raised to 0.85, the lower logs' height, so it rests on both.
        float x = i == 2 ? 1.0f : 0.5f + i;
        float z = i == 2 ? 0.85f : 0.0f;
        V3 c[8];
        for (int k = 0; k < 8; ++k)
            c[k] = {x + ((k & 1) ? 0.45f : -0.45f), (k & 2) ? 1.95f : 0.05f, z + ((k & 4) ? 0.85f : 0.0f)};
        m.addHexahedron(c, bark, 1);
    }
    return m;
}

MeshBuilder tiledQuad(float repeats) {
    MeshBuilder m;
    // Texture coordinates run from 0 to repeats across the unit square, so with 20 the picture is
    // laid 20 times along each side.
    m.addQuad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0}, {repeats, 0}, {repeats, repeats},
              {0, repeats}, {1, 1, 1});
    return m;
}

// A car seen from above on the unit square, nose towards y = 0 (the cars come down the road).
MeshBuilder carTopView(V3 paint) {
    MeshBuilder m;
    const V3 glass{0.25f, 0.35f, 0.45f}, dark{0.08f, 0.08f, 0.08f}, light{1, 1, 0.75f};
    // Each rectangle is a flat quad at height z whose texture coordinates equal its x and y.
    auto rect = [&](float x0, float y0, float x1, float y1, float z, V3 colour) {
        m.addQuad({x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}, {x0, y0}, {x1, y0}, {x1, y1}, {x0, y1},
                  colour);
    };
    // Wheels come first at height 0, then body and details at 0.01, 0.02 and 0.03, so later parts
    // sit above earlier ones.
    rect(0.0f, 0.12f, 0.1f, 0.3f, 0, dark);
    rect(0.9f, 0.12f, 1.0f, 0.3f, 0, dark);
    rect(0.0f, 0.7f, 0.1f, 0.88f, 0, dark);
    rect(0.9f, 0.7f, 1.0f, 0.88f, 0, dark);
    rect(0.08f, 0.02f, 0.92f, 0.98f, 0.01f, paint);
    rect(0.16f, 0.24f, 0.84f, 0.38f, 0.02f, glass);
    rect(0.16f, 0.78f, 0.84f, 0.88f, 0.02f, glass);
    // The roof is the paint darkened to 80 percent.
    rect(0.14f, 0.4f, 0.86f, 0.76f, 0.02f, {paint.x * 0.8f, paint.y * 0.8f, paint.z * 0.8f});
    rect(0.12f, 0.02f, 0.3f, 0.06f, 0.03f, light);
    rect(0.7f, 0.02f, 0.88f, 0.06f, 0.03f, light);
    return m;
}

// The cars file: an opening script of cars in ascending time, then waves drawn at random.
std::string carsFile() {
    std::string s = "{\n\t\"cars\": [\n";
    // Six lanes 3 units apart, symmetric about 0.
    const float lanes[] = {-7.5f, -4.5f, -1.5f, 1.5f, 4.5f, 7.5f};
    for (int i = 0; i < 40; ++i) {
        // The % 6 keeps the index in range when the hash returns exactly 1, which would give 6.
        float x = lanes[int(hashNoise(i, 0, 360) * 6) % 6];
        // Speeds run from 7 to 15, with 15 only when the hash is exactly 1.
        int speed = 7 + int(hashNoise(i, 1, 360) * 8);
        // Times rise by 2 per car plus 1 after every tenth: car 0 at 3, car 9 at 21, car 10 at 24,
        // so the list stays ascending.
        int time = 3 + i * 2 + (i / 10);
        // std::to_string prints six decimals, as in -7.500000; cutting one digit after the point
        // leaves -7.5.
        s += "\t\t{\"x\": " + std::to_string(x).substr(0, std::to_string(x).find('.') + 2) +
             ", \"speed\": " + std::to_string(speed) + ", \"time\": " + std::to_string(time) + "}";
        // Every car but the last is followed by a comma, as JSON arrays require.
        s += i + 1 < 40 ? ",\n" : "\n";
    }
    s += "\t],\n\t\"patterns\": [\n";
    const char* waves[] = {
        "[{\"x\": -7.5, \"speed\": 9, \"time\": 0}, {\"x\": 7.5, \"speed\": 9, \"time\": 0}, {\"x\": 0, "
        "\"speed\": 12, \"time\": 2}]",
        "[{\"x\": -4.5, \"speed\": 8, \"time\": 0}, {\"x\": -1.5, \"speed\": 8, \"time\": 1}, {\"x\": 1.5, "
        "\"speed\": 8, \"time\": 2}, {\"x\": 4.5, \"speed\": 8, \"time\": 3}]",
        "[{\"x\": 0, \"speed\": 14, \"time\": 0}, {\"x\": 0, \"speed\": 14, \"time\": 1.5}, {\"x\": 0, "
        "\"speed\": 14, \"time\": 3}]",
        "[{\"x\": -7.5, \"speed\": 10, \"time\": 0}, {\"x\": -4.5, \"speed\": 10, \"time\": 0.5}, {\"x\": "
        "4.5, \"speed\": 10, \"time\": 2}, {\"x\": 7.5, \"speed\": 10, \"time\": 2.5}]",
        "[{\"x\": 1.5, \"speed\": 7, \"time\": 0}, {\"x\": -1.5, \"speed\": 11, \"time\": 1}, {\"x\": 4.5, "
        "\"speed\": 13, \"time\": 3}]",
    };
    // Each wave is an array of cars whose times start at 0.
    for (int i = 0; i < 5; ++i)
        s += std::string("\t\t") + waves[i] + (i + 1 < 5 ? ",\n" : "\n");
    s += "\t]\n}\n";
    return s;
}

void putInt(std::string& out, int32_t v) {
    // memcpy copies the value's bytes in the machine's own order.
    char b[4];
    std::memcpy(b, &v, 4);
    out.append(b, 4);
}
void putFloat(std::string& out, float v) {
    char b[4];
    std::memcpy(b, &v, 4);
    out.append(b, 4);
}

// A camera travel script: the eye sweeps along the road and curves round above the truck while
// looking at the road's centre; the up path keeps the picture level. Little-endian like the reader.
std::string cameraScript() {
    std::string s;
    // The header is twelve 32-bit integers: these six counts, then six zeros. Each section below
    // must write exactly as many records as its count, in the order eye points, target points, up
    // points, eye keys, target keys, up keys.
    const int32_t eyePoints = 3, targetPoints = 1, upPoints = 1, eyeKeys = 2, targetKeys = 1, upKeys = 1;
    for (int32_t v : {eyePoints, targetPoints, upPoints, eyeKeys, targetKeys, upKeys, 0, 0, 0, 0, 0, 0})
        putInt(s, v);
    // Eye: start above the road, straight line forwards, then an arc of 90 degrees about z.
    putInt(s, 0);
    // Each eye point is a 32-bit tag followed by its floats: three after tags 0 and 1, seven after
    // tag 2.
    for (float v : {0.0f, -30.0f, 20.0f})
        putFloat(s, v);
    putInt(s, 1);
    for (float v : {0.0f, -10.0f, 25.0f})
        putFloat(s, v);
    putInt(s, 2);
    for (float v : {0.0f, 0.0f, 25.0f, 90.0f, 0.0f, 0.0f, 1.0f})
        putFloat(s, v);
    // Target: the middle of the road, for good.
    putInt(s, 0);
    for (float v : {0.0f, 0.0f, 0.0f})
        putFloat(s, v);
    // Up: level.
    putInt(s, 0);
    for (float v : {0.0f, 0.0f})
        putFloat(s, v);
    // Eye pace: 6 units per second, steady.
    putInt(s, 1);
    // Each key is a tag and two floats; the two eye keys sit at 0 and 20 with the same value 6.
    for (float v : {0.0f, 6.0f})
        putFloat(s, v);
    putInt(s, 1);
    for (float v : {20.0f, 6.0f})
        putFloat(s, v);
    // The single target key and, below it, the single up key: each is tag 0 with two zeros.
    putInt(s, 0);
    for (float v : {0.0f, 0.0f})
        putFloat(s, v);
    putInt(s, 0);
    for (float v : {0.0f, 0.0f})
        putFloat(s, v);
    return s;
}

} // namespace

bool makeSceneFiles(const std::string& root, const std::string& fontDir, std::string& error) {
    // Both fonts are loaded before anything is written; if either load fails, the function returns
    // false at once.
    FontRasterizer bold, regular;
    if (!bold.load(fontDir + "/DejaVuSans-Bold.ttf", error) ||
        !regular.load(fontDir + "/DejaVuSans.ttf", error))
        return false;
    const std::string display = root + "/meshes/display/";
    // The && chain stops at the first write that fails, leaving later files unwritten and error
    // holding that failure.
    bool ok = writeBMP24(root + "/whitepixel.bmp", Raster(4, 4, rgb(1, 1, 1)), error) &&
              writeBMP24(root + "/grass.bmp", meadow(128), error) &&
              writeBMP24(root + "/paroi.bmp", barStripes(), error) &&
              writeBMP24(root + "/truck.bmp", truckTopView(), error) &&
              writePNG(root + "/heart.png", heart(), error) &&
              writePNG(root + "/road6.png", roadSurface(), error) &&
              writePNG(root + "/title.png", titlePicture(bold, regular), error) &&
              writeBMP24(root + "/sky/stars/stars.bmp", starField(), error) &&
              tree().writeJSON(display + "tree.json", error) &&
              woodPile().writeJSON(display + "wood.json", error) &&
              tiledQuad(20).writeJSON(root + "/quadBackground.json", error) &&
              carTopView({0.15f, 0.35f, 0.9f}).writeJSON(display + "carBlue.json", error) &&
              carTopView({0.95f, 0.8f, 0.1f}).writeJSON(display + "carYellow.json", error) &&
              carTopView({0.9f, 0.12f, 0.1f}).writeJSON(display + "carRed.json", error) &&
              carTopView({0.15f, 0.75f, 0.2f}).writeJSON(display + "carGreen.json", error) &&
              writeWholeFile(root + "/cars.json", carsFile(), error) &&
              writeWholeFile(root + "/cam/camversion1", cameraScript(), error);
    return ok;
}
