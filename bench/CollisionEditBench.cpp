// The room editor's collision-mesh refresh: one box of a 200-box room moved, re-cut box by box by
// CollisionMeshBuilder, against the whole rebuild of the same room. Before timing, the moved room
// is built both ways and compared bit for bit; a difference stops the benchmark with an error.
// Target: a move refreshed within a frame's budget, under 16 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "CollisionMeshBuilder.h"
#include "Diagnostics.h"
#include "RoomBoxes.h"

namespace {

// The largeRoom's boxes the benchmarks move: an arch post standing in the water, and a wall
// piece that crosses the water's faces and runs past its bounds.
constexpr int postIndex = 17;
constexpr int wallIndex = 3;

Object3D wholeRebuild(std::vector<KelmarCollider> boxes) {
    std::vector<Object3D> meshes = roomboxes::boxMeshes(boxes);
    Object3D out;
    reTriangulateFromTriangleIntersections(out, boxes.data(), meshes.data(), static_cast<int>(boxes.size()));
    return out;
}

bool sameMesh(const Object3D& a, const Object3D& b) {
    if (a.points.size() != b.points.size() || a.texCoords.size() != b.texCoords.size() ||
        a.normals.size() != b.normals.size() || a.indices != b.indices)
        return false;
    for (size_t i = 0; i < a.points.size(); ++i)
        if (!(a.points[i] == b.points[i]) || !(a.normals[i] == b.normals[i]) ||
            a.texCoords[i].x != b.texCoords[i].x || a.texCoords[i].y != b.texCoords[i].y)
            return false;
    return true;
}

KelmarCollider shifted(KelmarCollider c, const vec3f& by) {
    c.aabb = AABB(c.aabb.min + by, c.aabb.max + by);
    return c;
}

// Moves the box by one grid step east and back, one move per iteration.
void moveOneBox(benchmark::State& state, int index) {
    setDiagnosticsEnabled(false);
    const std::vector<KelmarCollider> room = roomboxes::largeRoom();
    CollisionMeshBuilder builder;
    builder.build(room);
    const KelmarCollider home = room[index], east = shifted(home, vec3f(1.0f, 0.0f, 0.0f));
    builder.replace(index, east);
    if (!sameMesh(builder.mesh(), wholeRebuild(builder.boxes()))) {
        state.SkipWithError("the edited mesh differs from the whole rebuild");
        return;
    }
    bool away = true;
    for (auto _ : state) {
        away = !away;
        builder.replace(index, away ? east : home);
        benchmark::DoNotOptimize(builder.mesh().points.data());
    }
    state.counters["boxes"] = static_cast<double>(room.size());
    state.counters["recut"] = builder.recutCount();
    state.counters["triangles"] = builder.mesh().getFaceCount();
    setDiagnosticsEnabled(true);
}

void BM_LargeRoom200_MovePost(benchmark::State& s) {
    moveOneBox(s, postIndex);
}
void BM_LargeRoom200_MoveWall(benchmark::State& s) {
    moveOneBox(s, wallIndex);
}

void BM_LargeRoom200_WholeRebuild(benchmark::State& state) {
    setDiagnosticsEnabled(false);
    std::vector<KelmarCollider> boxes = roomboxes::largeRoom();
    std::vector<Object3D> meshes = roomboxes::boxMeshes(boxes);
    Object3D out;
    for (auto _ : state) {
        reTriangulateFromTriangleIntersections(out, boxes.data(), meshes.data(),
                                               static_cast<int>(boxes.size()));
        benchmark::DoNotOptimize(out.points.data());
    }
    state.counters["boxes"] = static_cast<double>(boxes.size());
    state.counters["triangles"] = out.getFaceCount();
    setDiagnosticsEnabled(true);
}

} // namespace

BENCHMARK(BM_LargeRoom200_MovePost)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeRoom200_MoveWall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeRoom200_WholeRebuild)->Unit(benchmark::kMillisecond);
