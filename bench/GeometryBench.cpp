// The swimmer's collision response runs these box queries for every collider near it, several
// times per frame: a room has a few dozen boxes.
#include <vector>

#include <benchmark/benchmark.h>

#include "AABB.h"

namespace {
struct Move {
    vec3f from, to;
};

// A deterministic room's worth of boxes and moves: some enter a box, some start inside one,
// some pass beside or stop short.
std::vector<AABB> makeBoxes(int count) {
    std::vector<AABB> boxes;
    for (int i = 0; i < count; ++i) {
        float x = static_cast<float>(i % 8) * 3.0f, y = static_cast<float>(i / 8) * 3.0f;
        boxes.push_back(
            AABB(vec3f(x, y, -4.0f), vec3f(x + 2.0f, y + 1.5f, -1.0f + 0.1f * static_cast<float>(i % 5))));
    }
    return boxes;
}

std::vector<Move> makeMoves(int count) {
    std::vector<Move> moves;
    unsigned seed = 12345u;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < count; ++i) {
        vec3f from(next() * 24.0f - 1.0f, next() * 24.0f - 1.0f, next() * 5.0f - 5.0f);
        vec3f step(next() - 0.5f, next() - 0.5f, next() - 0.5f);
        moves.push_back(Move{from, from + step});
    }
    return moves;
}

void BM_SegmentCollides(benchmark::State& state) {
    const std::vector<AABB> boxes = makeBoxes(static_cast<int>(state.range(0)));
    const std::vector<Move> moves = makeMoves(64);
    for (auto _ : state) {
        for (const Move& m : moves)
            for (const AABB& box : boxes) {
                float t = 0.0f;
                bool hit = box.segmentCollides(m.from, m.to, t);
                benchmark::DoNotOptimize(hit);
                benchmark::DoNotOptimize(t);
            }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(moves.size() * boxes.size()));
}
BENCHMARK(BM_SegmentCollides)->Arg(16)->Arg(64);

void BM_SlideOutside(benchmark::State& state) {
    const std::vector<AABB> boxes = makeBoxes(static_cast<int>(state.range(0)));
    const std::vector<Move> moves = makeMoves(64);
    for (auto _ : state) {
        for (const Move& m : moves)
            for (const AABB& box : boxes) {
                vec3f to = m.to;
                box.slideOutside(m.from, to);
                benchmark::DoNotOptimize(to);
            }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(moves.size() * boxes.size()));
}
BENCHMARK(BM_SlideOutside)->Arg(16)->Arg(64);
} // namespace
