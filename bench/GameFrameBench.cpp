// A whole frame of the game as the window shows it: prepare, render and the buffer swap, at
// 1280 x 720 with the shipped level, the swimmer stroking and turning. The frame is drawn two
// ways, today's single pass per object and with the opaque geometry's depth laid down first
// (Renderer::depthPrepass); the interleaved benchmark draws every moment both ways, so the ratio
// holds on a machine whose load changes while it runs.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include "InputManager.h"
#include "Kelmar.h"
#include "Renderer.h"
#include "glwindow.h"

namespace {

std::set<InputKey> held;

// The shipped level in a 1280 x 720 window, past the start-up fade.
class GameWindow {
public:
    std::unique_ptr<Kelmar> game = std::make_unique<Kelmar>();
    GLWindow window;
    bool open = false;
    unsigned frame = 0;

    explicit GameWindow(benchmark::State& state) {
        if (std::getenv("DISPLAY") == nullptr) {
            state.SkipWithError("no display: run under xvfb-run -a -s \"-screen 0 1280x720x24\"");
            return;
        }
        std::filesystem::current_path(KELMAR_SOURCE_DIR);
        inputManager.keyDown = [](InputKey k) { return held.count(k) > 0; };
        window.attachClientWindowEventHandler(game.get());
        if (!window.create(1280, 720, 32, false)) {
            state.SkipWithError("Unable to create the OpenGL Window");
            return;
        }
        open = true;
        Renderer::renderer.window = &window;
        Renderer::renderer.viewPort(0, 0, 1280, 720);
        Renderer::renderer.init();
        game->init();
        game->onResize(1280, 720);
        for (int i = 0; i < 60; ++i)
            game->prepare(0.016f);
    }
    ~GameWindow() {
        held.clear();
        game.reset();
        if (open) window.destroy();
        Renderer::renderer.window = nullptr;
        Renderer::renderer.depthPrepass = true;
    }
    // The input of the next frame and its update: a stroke every 125 frames, a turn within it.
    void prepare() {
        unsigned phase = frame++ % 125;
        held.clear();
        if (phase < 70) held.insert(InputKey::Space);
        if (phase > 40 && phase < 60) held.insert(InputKey::Right);
        window.processEvents();
        game->prepare(0.016f);
    }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Arg 0: today's frame; 1: with the depth prepass.
void BM_FullFrame1280x720(benchmark::State& state) {
    GameWindow w(state);
    if (!w.open) return;
    Renderer::renderer.depthPrepass = state.range(0) != 0;
    for (auto _ : state) {
        w.prepare();
        w.game->render();
        w.window.swapBuffers();
    }
}
BENCHMARK(BM_FullFrame1280x720)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Every moment drawn both ways, in alternating order; each way's frame is the shared update and
// camera plus its own drawing and swap. Reports both medians (ms) and their ratio.
void BM_FullFrameInterleaved(benchmark::State& state) {
    GameWindow w(state);
    if (!w.open) return;
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    std::vector<double> today, prepass, ratios;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        w.prepare();
        w.game->placeCamera();
        const double shared = ms(Clock::now() - start);
        const int waterFrame = w.game->waterFrame;
        double took[2] = {};
        for (int i = 0; i < 2; ++i) {
            const bool withPrepass = (i + w.frame) % 2 == 0;
            Renderer::renderer.depthPrepass = withPrepass;
            w.game->waterFrame = waterFrame;
            const Clock::time_point begin = Clock::now();
            w.game->drawFrame();
            w.window.swapBuffers();
            took[withPrepass] = shared + ms(Clock::now() - begin);
        }
        today.push_back(took[0]);
        prepass.push_back(took[1]);
        ratios.push_back(took[1] / took[0]);
    }
    state.counters["today_ms"] = median(today);
    state.counters["prepass_ms"] = median(prepass);
    state.counters["ratio"] = median(prepass) / median(today);
    state.counters["ratio_per_frame"] = median(ratios);
}
BENCHMARK(BM_FullFrameInterleaved)->Unit(benchmark::kMillisecond)->Iterations(500)->Repetitions(3);

} // namespace
