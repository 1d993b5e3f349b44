// The game's per-frame and start-up costs without a GPU: the frame update on the shipped level
// with a swimmer on the move, the collision response against a full collision list, and
// start-up to the first frame with the collision-mesh caches in place.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <set>

#include "InputManager.h"
#include "Kelmar.h"
#include "SlidePlayer.h"

namespace {

std::set<InputKey> held;

void enterProject() {
    std::filesystem::current_path(KELMAR_SOURCE_DIR);
    inputManager.keyDown = [](InputKey k) { return held.count(k) > 0; };
}

std::unique_ptr<Kelmar> startGame() {
    auto game = std::make_unique<Kelmar>();
    game->onResize(1280, 720);
    game->init();
    return game;
}

// Strokes and turns through every room of the level, one room after another.
void BM_PrepareMovingThroughTheRooms(benchmark::State& state) {
    enterProject();
    auto game = startGame();
    std::vector<Kelmar::Room*> rooms;
    for (auto& [name, room] : game->roomsByName)
        rooms.push_back(room);
    if (rooms.empty()) {
        state.SkipWithError("the shipped level did not load");
        return;
    }
    unsigned frame = 0, room = 0;
    for (auto _ : state) {
        // 2 s of strokes with a turn, then on to the next room.
        unsigned phase = frame % 125;
        held.clear();
        if (phase < 70) held.insert(InputKey::Space);
        if (phase > 40 && phase < 60) held.insert(InputKey::Right);
        if (frame % 1000 == 999) {
            room = (room + 1) % rooms.size();
            Kelmar::Room* r = rooms[room];
            r->transitioning = false;
            game->currentRoom = r;
            game->swimmer.position = vec3f((r->left + r->right) / 2, (r->bottom + r->top) / 2, -5);
        }
        game->prepare(0.016f);
        ++frame;
    }
    held.clear();
    state.counters["rooms"] = static_cast<double>(rooms.size());
}
BENCHMARK(BM_PrepareMovingThroughTheRooms)->Unit(benchmark::kMicrosecond);

// A full collision list: the room's water as one volume and 1023 pillars on a grid, with moves
// from the free water between them, many of which run into a pillar and slide.
void BM_SlidePlayerWith1024Colliders(benchmark::State& state) {
    std::vector<Kelmar::Collider> colliders;
    colliders.push_back(Kelmar::Collider{AABB(vec3f(-10, -10, -20), vec3f(140, 140, 0)), true});
    for (int i = 0; colliders.size() < 1024; ++i) {
        float x = static_cast<float>(i % 32) * 4, y = static_cast<float>(i / 32) * 4;
        colliders.push_back(Kelmar::Collider{AABB(vec3f(x, y, -20), vec3f(x + 2, y + 2, 0)), false});
    }
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> lane(0, 31), along(0, 124), step(-0.4f, 0.4f);
    std::vector<std::pair<vec3f, vec3f>> moves;
    while (moves.size() < 256) {
        // The lanes between pillar rows: y = 4k + 3 is 1 unit from the pillars on both sides.
        vec3f from(along(rng), 4 * static_cast<int>(lane(rng)) + 3, -5);
        moves.emplace_back(from, from + vec3f(step(rng), step(rng) * 2, step(rng)));
    }
    Kelmar game;
    size_t i = 0;
    long passes = 0;
    for (auto _ : state) {
        const auto& m = moves[i++ % moves.size()];
        vec3f end = m.second;
        passes += slidePasses(m.first, end, 0.8f, colliders.data(), static_cast<unsigned>(colliders.size()));
        benchmark::DoNotOptimize(end);
    }
    state.counters["passes"] =
        benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SlidePlayerWith1024Colliders)->Unit(benchmark::kMicrosecond);

// Construction, init (textures, meshes, the level with its caches, shaders) and one frame.
void BM_StartUpToFirstFrameWithWarmCache(benchmark::State& state) {
    enterProject();
    startGame(); // writes any cache that is missing
    for (auto _ : state) {
        auto game = startGame();
        game->prepare(0.016f);
        game->render();
        benchmark::DoNotOptimize(game->cameraEye);
    }
}
BENCHMARK(BM_StartUpToFirstFrameWithWarmCache)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
