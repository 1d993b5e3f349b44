// Loading the shipped level: with the collision-mesh caches in place (every reset) and without
// them (the first start after the rooms changed, when every mesh is rebuilt and saved).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "Diagnostics.h"
#include "Kelmar.h"

namespace fs = std::filesystem;

namespace {

// A copy of the shipped level folder, so rebuilt caches never touch the data tree.
struct LevelCopy {
    fs::path dir;
    explicit LevelCopy(const char* name) {
        fs::current_path(KELMAR_SOURCE_DIR);
        dir = fs::temp_directory_path() / ("kelmar-level-bench-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir);
        fs::copy("data/Kelmar", dir, fs::copy_options::recursive);
    }
    ~LevelCopy() { fs::remove_all(dir); }
    std::string level() const { return (dir / "level.json").string(); }
    void dropCaches() const {
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().string().ends_with(".mesh.json")) fs::remove(entry.path());
    }
};

// The loaders' own lines (load times, "Impossible!") would bury the results; they are off
// while a benchmark runs.
struct QuietDiagnostics {
    QuietDiagnostics() { setDiagnosticsEnabled(false); }
    ~QuietDiagnostics() { setDiagnosticsEnabled(true); }
};

void loadWarm(benchmark::State& state) {
    QuietDiagnostics quiet;
    LevelCopy copy("warm");
    auto game = std::make_unique<Kelmar>();
    game->levelReport.out = nullptr;
    game->loadLevel(copy.level().c_str()); // writes any cache the copy lacks
    for (auto _ : state) {
        game->loadLevel(copy.level().c_str());
        benchmark::DoNotOptimize(game->currentRoom);
    }
    state.counters["problems"] = static_cast<double>(game->levelReport.size());
}

void loadCold(benchmark::State& state) {
    QuietDiagnostics quiet;
    LevelCopy copy("cold");
    auto game = std::make_unique<Kelmar>();
    game->levelReport.out = nullptr;
    for (auto _ : state) {
        state.PauseTiming();
        copy.dropCaches();
        state.ResumeTiming();
        game->loadLevel(copy.level().c_str());
        benchmark::DoNotOptimize(game->currentRoom);
    }
}

} // namespace

BENCHMARK(loadWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(loadCold)->Unit(benchmark::kMillisecond);
