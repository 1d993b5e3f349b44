// Shared with the Direct3D 12 edition: no OpenGL. The frame loop of both editions: start-up
// in a fixed order, then one pass per frame until the window closes. The window, the end of a pass and the
// clock come from the edition.
#include "Shell.h"

#include "AudioEngine.h"
#include <Renderer.h> // the backend's, chosen by the include path
#ifdef __EMSCRIPTEN__
#include "PlatformWeb.h"
#endif

int runShell(ShellWindow& window, const ShellApplication& app, const ShellOptions& options) {
    auto fail = [&](const char* text) {
        if (options.showError)
            options.showError(text);
        else
            showStartupError(text);
        window.destroy();
        return 1;
    };

    if (!window.create(app.handler)) return fail("Unable to create the OpenGL Window");
    if (!window.initRenderer()) return fail(window.rendererError);
    if (!app.init(app.object)) return fail("Could not initialize the application");
    app.onResize(app.object, options.width, options.height);

    FrameTimer& timer = window.timer;
    timer.fixedStep = options.fixedStep;
    timer.start();

    // A device that cannot be opened leaves the game silent, which it is anyway.
    AudioEngine audio;
    audio.init(AudioEngine::CLIP_ROUNDOFF, AudioEngine::AUTO, AudioEngine::AUTO, AudioEngine::AUTO, 2);

    unsigned frame = 0;
    bool keepRunning = true;
    // One pass; false once the loop is over.
    auto pass = [&] {
        if (!keepRunning || !window.isRunning()) return false;
        window.processEvents();
        float dt = 0.0f;
        if (timer.advance(window.isActive(), dt)) {
            app.prepare(app.object, dt);
            Renderer::renderer.beginFrame();
            app.render(app.object);
            Renderer::renderer.endFrame();
            if (options.afterFrame && !options.afterFrame(frame)) keepRunning = false;
            ++frame;
        }
        window.endPass();
        return true;
    };
    auto end = [&] {
        audio.deinit();
        if (options.beforeContextRelease) options.beforeContextRelease();
        window.destroy();
        return 0;
    };
#ifdef __EMSCRIPTEN__
    // In the page the browser calls each pass; this function is left, never returned from.
    runPageLoop(pass, end);
#else
    while (pass()) {
    }
    return end();
#endif
}
