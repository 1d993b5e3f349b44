#pragma once

#include <cstdint>
#include <vector>

#include "CollisionTools.h"
#include "KelmarCollider.h"
#include "Object3D.h"

// Box sets for the collision-mesh builder's tests and benchmark.
namespace roomboxes {

inline KelmarCollider box(float x0, float y0, float z0, float x1, float y1, float z1, bool inside) {
    KelmarCollider c;
    c.aabb = AABB(vec3f(x0, y0, z0), vec3f(x1, y1, z1));
    c.inside = inside;
    return c;
}

// A small room: a water volume, a floor slab crossing it, a pillar through both and a second,
// overlapping water volume.
inline std::vector<KelmarCollider> goldenRoom() {
    return {
        box(0.0f, 0.0f, 0.0f, 40.0f, 30.0f, 20.0f, true),
        box(-4.0f, -4.0f, -2.0f, 44.0f, 34.0f, 3.5f, false),
        box(10.0f, 12.5f, -2.0f, 13.0f, 15.0f, 24.0f, false),
        box(30.0f, 5.0f, 5.0f, 55.0f, 22.5f, 15.0f, true),
    };
}

// Small deterministic generator, the same on every platform.
class Lcg {
public:
    explicit Lcg(uint32_t seed) : state(seed) {}
    uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    // A multiple of step in [lo, hi].
    float grid(float lo, float hi, float step) {
        const uint32_t cells = static_cast<uint32_t>((hi - lo) / step) + 1;
        return lo + step * static_cast<float>(next() % cells);
    }

private:
    uint32_t state;
};

// A stress room of 40 boxes: a large water volume crossed by walls, floor slabs and pillars,
// with a few more water pockets reaching out of it.
inline std::vector<KelmarCollider> stressRoom() {
    std::vector<KelmarCollider> boxes;
    Lcg rng(7);
    boxes.push_back(box(0.0f, 0.0f, 0.0f, 120.0f, 80.0f, 40.0f, true));
    for (int i = 0; i < 8; ++i) { // walls, alternately across x and across y, each with a gap
        const float at = rng.grid(8.0f, 110.0f, 0.5f);
        const float from = rng.grid(-6.0f, 30.0f, 0.5f);
        const float to = from + rng.grid(25.0f, 60.0f, 0.5f);
        const float top = rng.grid(15.0f, 46.0f, 0.5f);
        if (i % 2 == 0)
            boxes.push_back(box(at, from, -4.0f, at + 1.5f, to, top, false));
        else
            boxes.push_back(box(from, at * 0.7f, -4.0f, to, at * 0.7f + 1.5f, top, false));
    }
    for (int i = 0; i < 6; ++i) { // floor slabs and ledges
        const float x = rng.grid(-10.0f, 80.0f, 0.5f), y = rng.grid(-10.0f, 50.0f, 0.5f);
        const float z = rng.grid(-3.0f, 25.0f, 0.25f);
        boxes.push_back(box(x, y, z, x + rng.grid(20.0f, 60.0f, 0.5f), y + rng.grid(15.0f, 40.0f, 0.5f),
                            z + rng.grid(1.0f, 3.0f, 0.25f), false));
    }
    for (int i = 0; i < 21; ++i) { // pillars
        const float x = rng.grid(2.0f, 114.0f, 0.5f), y = rng.grid(2.0f, 74.0f, 0.5f);
        const float w = rng.grid(1.0f, 4.0f, 0.5f);
        boxes.push_back(box(x, y, -4.0f, x + w, y + w, rng.grid(10.0f, 46.0f, 0.5f), false));
    }
    for (int i = 0; i < 4; ++i) { // water pockets
        const float x = rng.grid(-20.0f, 110.0f, 0.5f), y = rng.grid(-20.0f, 70.0f, 0.5f);
        const float z = rng.grid(5.0f, 30.0f, 0.5f);
        boxes.push_back(box(x, y, z, x + rng.grid(8.0f, 30.0f, 0.5f), y + rng.grid(8.0f, 30.0f, 0.5f),
                            z + rng.grid(5.0f, 15.0f, 0.5f), true));
    }
    return boxes;
}

// A large room of 200 boxes built as the shipped rooms are: one water volume with walls that
// split it and run past its bounds, and posts, pillars, boulders and ledges standing in the
// water, most of them touching no face of another box. Arch posts sit at 0.1 off the grid.
inline std::vector<KelmarCollider> largeRoom() {
    std::vector<KelmarCollider> boxes;
    Lcg rng(23);
    boxes.push_back(box(-6.0f, -6.0f, -20.0f, 206.0f, 206.0f, 1.0f, true));
    for (int i = 0; i < 8; ++i) { // walls across the room, each leaving a passage
        const float at = 20.0f + 22.0f * static_cast<float>(i);
        const float gap = rng.grid(10.0f, 180.0f, 1.0f);
        if (i % 2 == 0) {
            boxes.push_back(box(at, -12.0f, -20.0f, at + 2.0f, gap, 1.0f, false));
            boxes.push_back(box(at, gap + 12.0f, -20.0f, at + 2.0f, 212.0f, 1.0f, false));
        } else {
            boxes.push_back(box(-12.0f, at, -20.0f, gap, at + 2.0f, 1.0f, false));
            boxes.push_back(box(gap + 12.0f, at, -20.0f, 212.0f, at + 2.0f, 1.0f, false));
        }
    }
    for (int i = 0; i < 60; ++i) { // arch posts
        const float x = rng.grid(0.0f, 195.0f, 0.5f) - 0.1f, y = rng.grid(0.0f, 195.0f, 0.5f);
        boxes.push_back(box(x, y - 0.25f, -19.9f, x + 1.1f, y + 2.25f, 0.9f, false));
    }
    for (int i = 0; i < 50; ++i) { // boulders on the floor
        const float x = rng.grid(0.0f, 195.0f, 0.5f), y = rng.grid(0.0f, 195.0f, 0.5f);
        boxes.push_back(box(x, y, -19.9f, x + 5.0f, y + 3.0f, -16.5f, false));
    }
    for (int i = 0; i < 45; ++i) { // pillars
        const float x = rng.grid(0.0f, 195.0f, 0.5f), y = rng.grid(0.0f, 195.0f, 0.5f);
        boxes.push_back(
            box(x + 0.1f, y + 0.1f, -19.9f, x + 1.2f, y + 1.2f, rng.grid(-10.0f, 0.5f, 0.5f), false));
    }
    for (int i = 0; i < 28; ++i) { // ledges in the water
        const float x = rng.grid(0.0f, 190.0f, 0.5f), y = rng.grid(0.0f, 190.0f, 0.5f);
        const float z = rng.grid(-15.0f, -3.0f, 0.25f);
        boxes.push_back(
            box(x, y, z, x + rng.grid(2.0f, 10.0f, 0.5f), y + rng.grid(2.0f, 10.0f, 0.5f), z + 0.8f, false));
    }
    return boxes;
}

// A handful of random boxes in a 12-unit cube, corners on a grid of the given step, the first
// always water.
inline std::vector<KelmarCollider> randomBoxes(uint32_t seed, int count, float step) {
    Lcg rng(seed);
    std::vector<KelmarCollider> boxes;
    for (int i = 0; i < count; ++i) {
        const float x = rng.grid(0.0f, 10.0f, step), y = rng.grid(0.0f, 10.0f, step),
                    z = rng.grid(0.0f, 10.0f, step);
        boxes.push_back(box(x, y, z, x + rng.grid(step, 8.0f, step), y + rng.grid(step, 8.0f, step),
                            z + rng.grid(step, 8.0f, step), i == 0 || rng.next() % 3 == 0));
    }
    return boxes;
}

inline std::vector<Object3D> boxMeshes(const std::vector<KelmarCollider>& boxes) {
    std::vector<Object3D> meshes(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i)
        triangulateAABB(boxes[i].aabb, meshes[i], boxes[i].inside);
    return meshes;
}

} // namespace roomboxes
