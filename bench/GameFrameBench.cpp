// A whole frame of the game as the window shows it: prepare, render and the buffer swap, at
// 1280 x 720 with the shipped level, the swimmer stroking and turning.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

#include "InputManager.h"
#include "Kelmar.h"
#include "Renderer.h"
#include "glwindow.h"

namespace {

std::set<InputKey> held;

void BM_FullFrame1280x720(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no display: run under xvfb-run -a -s \"-screen 0 1280x720x24\"");
        return;
    }
    std::filesystem::current_path(KELMAR_SOURCE_DIR);
    inputManager.keyDown = [](InputKey k) { return held.count(k) > 0; };
    auto game = std::make_unique<Kelmar>();
    GLWindow window;
    window.attachClientWindowEventHandler(game.get());
    if (!window.create(1280, 720, 32, false)) {
        state.SkipWithError("Unable to create the OpenGL Window");
        return;
    }
    Renderer::renderer.window = &window;
    Renderer::renderer.viewPort(0, 0, 1280, 720);
    Renderer::renderer.init();
    game->init();
    game->onResize(1280, 720);
    // Past the start-up fade.
    for (int i = 0; i < 60; ++i)
        game->prepare(0.016f);

    unsigned frame = 0;
    for (auto _ : state) {
        unsigned phase = frame++ % 125;
        held.clear();
        if (phase < 70) held.insert(InputKey::Space);
        if (phase > 40 && phase < 60) held.insert(InputKey::Right);
        window.processEvents();
        game->prepare(0.016f);
        game->render();
        window.swapBuffers();
    }
    held.clear();
    game.reset();
    window.destroy();
    Renderer::renderer.window = nullptr;
}
BENCHMARK(BM_FullFrame1280x720)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
