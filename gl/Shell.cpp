// OpenGL edition only: needs SDL and OpenGL.
#include "Shell.h"

#include <SDL.h>

#include <cstdio>

#include "AudioEngine.h"
#include "FrameTimer.h"
#include "Renderer.h"
#include "glwindow.h"

namespace {
constexpr int windowWidth = 1280;
constexpr int windowHeight = 720;
constexpr int windowBitsPerPixel = 32;
} // namespace

void showStartupError(const char* text) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "An error occurred", text, nullptr) != 0) {
        std::fprintf(stderr, "An error occurred: %s\n", text);
        std::fflush(stderr);
    }
}

int runShell(const ShellApplication& app, const ShellOptions& options) {
    auto fail = [&](const char* text) {
        if (options.showError)
            options.showError(text);
        else
            showStartupError(text);
    };

    GLWindow window;
    window.attachClientWindowEventHandler(app.handler);
    if (!window.create(windowWidth, windowHeight, windowBitsPerPixel, false)) {
        fail("Unable to create the OpenGL Window");
        window.destroy();
        return 1;
    }

    Renderer::renderer.window = &window;
    Renderer::renderer.viewPort(0, 0, windowWidth, windowHeight);
    Renderer::renderer.init();

    if (!app.init(app.object)) {
        fail("Could not initialize the application");
        window.destroy();
        return 1;
    }
    app.onResize(app.object, windowWidth, windowHeight);

    FrameTimer timer;
    timer.frequency = static_cast<int64_t>(SDL_GetPerformanceFrequency());
    timer.counter = [] { return static_cast<int64_t>(SDL_GetPerformanceCounter()); };
    timer.sleep = [](unsigned milliseconds) { SDL_Delay(milliseconds); };
    timer.fixedStep = options.fixedStep;
    timer.start();

    // A device that cannot be opened leaves the game silent, which it is anyway.
    AudioEngine audio;
    audio.init(AudioEngine::CLIP_ROUNDOFF, AudioEngine::AUTO, AudioEngine::AUTO, AudioEngine::AUTO, 2);

    unsigned frame = 0;
    bool keepRunning = true;
    while (keepRunning && window.isRunning()) {
        window.processEvents();
        float dt = 0.0f;
        if (timer.advance(window.active, dt)) {
            app.prepare(app.object, dt);
            Renderer::renderer.beginFrame();
            app.render(app.object);
            Renderer::renderer.endFrame();
            if (options.afterFrame && !options.afterFrame(frame)) keepRunning = false;
            ++frame;
        }
        window.swapBuffers();
    }

    audio.deinit();
    window.destroy();
    Renderer::renderer.window = nullptr;
    return 0;
}
