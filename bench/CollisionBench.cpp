// The collision-mesh builder and its literal reference on the same rooms in the same run.
// Before timing, each room is built both ways and the outputs compared bit for bit; a
// difference stops the benchmark with an error.
#include <benchmark/benchmark.h>

#include <iostream>
#include <sstream>
#include <vector>

#include "CollisionTools.h"
#include "ReferenceBuilder.h"
#include "RoomBoxes.h"

namespace {

// "Impossible!" lines would flood the report; both builders print the same ones.
class QuietStdout {
public:
    // Swaps in the sink's buffer and keeps the previous one so the destructor can put it back when
    // the object leaves scope.
    QuietStdout() : saved(std::cout.rdbuf(sink.rdbuf())) {}
    ~QuietStdout() { std::cout.rdbuf(saved); }

private:
    // Must stay declared before saved: members are built in declaration order, and saved's
    // initializer already reads sink's buffer.
    std::ostringstream sink;
    std::streambuf* saved;
};

// Points, normals and indices must match exactly, and texture coordinates component by component;
// colours are not compared.
bool sameMesh(const Object3D& a, const Object3D& b) {
    auto same3 = [](const std::vector<vec3f>& p, const std::vector<vec3f>& q) {
        if (p.size() != q.size()) return false;
        for (size_t i = 0; i < p.size(); ++i)
            if (!(p[i] == q[i])) return false;
        return true;
    };
    if (!same3(a.points, b.points) || !same3(a.normals, b.normals) || a.indices != b.indices ||
        a.texCoords.size() != b.texCoords.size())
        return false;
    for (size_t i = 0; i < a.texCoords.size(); ++i)
        if (a.texCoords[i].x != b.texCoords[i].x || a.texCoords[i].y != b.texCoords[i].y) return false;
    return true;
}

// The boxes are taken by value, so each benchmark works on its own copy of the room.
void run(benchmark::State& state, std::vector<KelmarCollider> boxes, bool reference) {
    std::vector<Object3D> meshes = roomboxes::boxMeshes(boxes);
    const int count = static_cast<int>(boxes.size());
    // Stays in force until run returns, covering both check builds and every timed iteration.
    QuietStdout quiet;
    Object3D fast, literal;
    reTriangulateFromTriangleIntersections(fast, boxes.data(), meshes.data(), count);
    referenceReTriangulate(literal, boxes.data(), meshes.data(), count);
    // Any difference skips this benchmark before timing starts.
    if (!sameMesh(fast, literal)) {
        state.SkipWithError("the builder and the reference give different meshes");
        return;
    }
    for (auto _ : state) {
        // A fresh mesh each iteration, so no build starts from a previous one's lists.
        Object3D out;
        if (reference)
            referenceReTriangulate(out, boxes.data(), meshes.data(), count);
        else
            reTriangulateFromTriangleIntersections(out, boxes.data(), meshes.data(), count);
        benchmark::DoNotOptimize(out.points.data());
    }
    state.counters["boxes"] = count;
    // Taken from fast; literal has been checked to give the same indices, so its count is equal.
    state.counters["triangles"] = fast.getFaceCount();
}

void BM_GoldenRoom_Builder(benchmark::State& s) {
    run(s, roomboxes::goldenRoom(), false);
}
void BM_GoldenRoom_Reference(benchmark::State& s) {
    run(s, roomboxes::goldenRoom(), true);
}
void BM_StressRoom40_Builder(benchmark::State& s) {
    run(s, roomboxes::stressRoom(), false);
}
void BM_StressRoom40_Reference(benchmark::State& s) {
    run(s, roomboxes::stressRoom(), true);
}

} // namespace

BENCHMARK(BM_GoldenRoom_Builder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoldenRoom_Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StressRoom40_Builder)->Unit(benchmark::kMillisecond);
// Pinned to three iterations instead of letting the library choose the count.
BENCHMARK(BM_StressRoom40_Reference)->Unit(benchmark::kMillisecond)->Iterations(3);
