// Resident memory of the OpenGL game while the player presses F4 over and over: the level is
// reloaded (textures, meshes and collision meshes made again) and drawn after each reload.
// Reports the resident set after 100 and after 1000 reloads, the growth between them, and the
// heap in use at both points (what the program holds, as opposed to what the system lends it).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include <malloc.h>

#include "Diagnostics.h"
#include "InputManager.h"
#include "Kelmar.h"
#include "Renderer.h"
#include "glwindow.h"

namespace {

std::set<InputKey> held;

// Resident set of this process in KiB, from /proc/self/status.
double residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == "VmRSS:") {
            double kib = 0;
            status >> kib;
            return kib;
        }
    return 0;
}

double heapInUseKiB() {
    return static_cast<double>(mallinfo2().uordblks) / 1024;
}

void BM_ResidentMemoryOverF4Reloads(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no display: run under xvfb-run -a -s \"-screen 0 1280x720x24\"");
        return;
    }
    std::filesystem::current_path(KELMAR_SOURCE_DIR);
    setDiagnosticsEnabled(false); // each reload would print its rooms' load times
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
    game->levelReport.out = nullptr;
    game->init();
    game->onResize(1280, 720);

    // One reload as a player makes it: F4 down for a frame, then up. The second frame lasts
    // 0.4 s, the moment a player waits between presses: long enough for the camera trail to
    // drop the samples of before the reload (it keeps 0.33 s).
    auto reload = [&]() {
        for (bool down : {true, false}) {
            if (down)
                held.insert(InputKey::F4);
            else
                held.erase(InputKey::F4);
            window.processEvents();
            game->prepare(down ? 0.016f : 0.4f);
            game->render();
            window.swapBuffers();
        }
    };
    const long first = state.range(0), last = state.range(1);
    double residentFirst = 0, residentLast = 0, heapFirst = 0, heapLast = 0;
    for (auto _ : state) {
        for (long n = 1; n <= last; ++n) {
            reload();
            if (n == first) {
                residentFirst = residentKiB();
                heapFirst = heapInUseKiB();
            }
        }
        residentLast = residentKiB();
        heapLast = heapInUseKiB();
    }
    const std::string a = std::to_string(first), b = std::to_string(last);
    state.counters["rss_MiB_" + a] = residentFirst / 1024;
    state.counters["rss_MiB_" + b] = residentLast / 1024;
    state.counters["rss_growth_KiB"] = residentLast - residentFirst;
    state.counters["heap_MiB_" + a] = heapFirst / 1024;
    state.counters["heap_growth_KiB"] = heapLast - heapFirst;
    held.clear();
    game.reset();
    window.destroy();
    Renderer::renderer.window = nullptr;
}
BENCHMARK(BM_ResidentMemoryOverF4Reloads)->Args({100, 1000})->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
