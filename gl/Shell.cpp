// Shared with the Direct3D 12 edition: no OpenGL. The frame loop of both editions: start-up
// in a fixed order, then one pass per frame until the window closes. The window, the end of a pass and the
// clock come from the edition.
#include "Shell.h"

#include <filesystem>
#include <string>

#include "AudioEngine.h"
#include "Diagnostics.h"
#include "GameAudio.h"
#include "Screenshot.h"
#include <Renderer.h> // the backend's, chosen by the include path
#ifdef __EMSCRIPTEN__
#include "PlatformWeb.h"
#endif

namespace {
// The picture drawn last (the back buffer right after a drawn frame, the picture on show
// while paused) into a new file of the screenshots folder.
void takeScreenshot(bool drawnThisPass) {
    std::string error;
    const std::filesystem::path folder = screenshotFolder(std::filesystem::current_path(), error);
    if (!folder.empty()) {
        const std::filesystem::path path = nextScreenshotPath(folder);
        if (saveScreenshot(path, error, !drawnThisPass)) {
            diagnosticLine(DiagnosticStream::out, "screenshot: " + path.string(), DiagnosticFlush::yes);
            return;
        }
    }
    diagnosticLine(DiagnosticStream::err, "screenshot: " + error, DiagnosticFlush::yes);
}
} // namespace

int runShell(ShellWindow& window, const ShellApplication& app, const ShellOptions& options) {
    auto fail = [&](const char* text) {
        if (options.showError)
            options.showError(text);
        else
            showStartupError(text);
        window.destroy();
        return 1;
    };

    if (!window.create(app.handler)) return fail(window.windowError);
    if (!window.initRenderer()) return fail(window.rendererError);
    if (!app.init(app.object)) return fail("Could not initialize the application");
    app.onResize(app.object, options.width, options.height);

    FrameTimer& timer = window.timer;
    timer.fixedStep = options.fixedStep;
    timer.start();

    // A device that cannot be opened leaves the game silent.
    GameAudio sound;
    if (app.soundEvents) sound.load();
    AudioEngine audio;
    sound.start(audio);

    unsigned frame = 0;
    bool keepRunning = true;
    // Set when the edition can draw no more: the loop ends with these words and code 1.
    std::string lost;
    // One pass; false once the loop is over.
    auto pass = [&] {
        if (!keepRunning || !window.isRunning()) return false;
        window.processEvents();
        // A close handled just now may have released the context (the game's Win32 window
        // does): nothing more is drawn on it.
        if (!window.isRunning()) return false;
        float dt = 0.0f;
        const bool drawn = timer.advance(window.isActive(), dt);
        if (drawn) {
            app.prepare(app.object, dt);
            if (app.soundEvents) sound.play(*app.soundEvents);
            Renderer::renderer.beginFrame();
            app.render(app.object);
            Renderer::renderer.endFrame();
            if (options.afterFrame && !options.afterFrame(frame)) keepRunning = false;
            ++frame;
        }
        const PlayerRequests requests = window.takeRequests ? window.takeRequests() : PlayerRequests();
        if (requests.screenshot) takeScreenshot(drawn);
        if (requests.mute && app.soundEvents) sound.toggleMute();
        window.endPass();
        if (const char* text = window.failure ? window.failure() : nullptr) {
            lost = text;
            return false;
        }
        return true;
    };
    auto end = [&] {
        audio.deinit();
        if (options.beforeContextRelease) options.beforeContextRelease();
        if (!lost.empty()) return fail(lost.c_str());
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
