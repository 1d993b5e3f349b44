// The live check the room editor runs after each edit, on the shipped room with the most boxes
// and objects (room3.json): the whole check, and its passes on their own.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "Diagnostics.h"
#include "Kelmar.h"
#include "LiveCheck.h"
#include "PieceBoxes.h"
#include "Reachability.h"

namespace fs = std::filesystem;

namespace {

const char* const roomName = "room3.json";

// A copy of the shipped level, loaded, so nothing the check or the load writes touches the data
// tree; the loaders' lines are off while it runs.
struct LoadedLevel {
    fs::path dir;
    std::unique_ptr<Kelmar> game = std::make_unique<Kelmar>();
    PieceTable pieces;
    Kelmar::TexturesByPath textures;
    Kelmar::DisplayablesByName displayables;

    LoadedLevel() {
        setDiagnosticsEnabled(false);
        fs::current_path(KELMAR_SOURCE_DIR);
        dir = fs::temp_directory_path() / ("kelmar-live-check-bench-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::copy("data/Kelmar", dir, fs::copy_options::recursive);
        game->levelPath = (dir / "level.json").string();
        game->levelReport.out = nullptr;
        game->loadLevel(game->levelPath.c_str());
        LevelReport read;
        read.out = nullptr;
        pieces = readPieceTable(pieceTablePath(game->levelPath), read);
        game->levelTables(game->levelPath.c_str(), textures, displayables);
    }
    ~LoadedLevel() {
        fs::remove_all(dir);
        setDiagnosticsEnabled(true);
    }
    const Kelmar::Room& room() const { return *game->roomsByName.at(roomName); }
};

void liveCheck(benchmark::State& state) {
    LoadedLevel level;
    size_t problems = 0;
    for (auto _ : state)
        problems = checkRoomLive(*level.game, level.room(), level.pieces).size();
    state.counters["problems"] = static_cast<double>(problems);
}

void reachabilityPass(benchmark::State& state) {
    LoadedLevel level;
    for (auto _ : state)
        benchmark::DoNotOptimize(checkReachability(level.room()));
}

void piecesPass(benchmark::State& state) {
    LoadedLevel level;
    for (auto _ : state)
        benchmark::DoNotOptimize(checkPieceBoxes(level.room(), level.pieces, level.displayables));
}

} // namespace

BENCHMARK(liveCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(reachabilityPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(piecesPass)->Unit(benchmark::kMicrosecond);
