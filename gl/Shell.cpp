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
#include "ShellNotice.h"
#include <Renderer.h> // the backend's, chosen by the include path
#ifdef __EMSCRIPTEN__
#include "PlatformWeb.h"
#endif

namespace {
// The picture drawn in this pass (the back buffer right after a drawn frame, the picture on show
// when none was drawn) into a new file of the screenshots folder. Returns the player's notice.
std::string takeScreenshot(bool drawnThisPass) {
    std::string error;
    const std::filesystem::path folder = screenshotFolder(std::filesystem::current_path(), error);
    if (!folder.empty()) {
        const std::filesystem::path path = nextScreenshotPath(folder);
        if (saveScreenshot(path, error, !drawnThisPass)) {
            diagnosticLine(DiagnosticStream::out, "screenshot: " + path.string(), DiagnosticFlush::yes);
            return "Screenshot saved: " + path.filename().string();
        }
        if (error.empty()) error = "no picture to save";
    }
    diagnosticLine(DiagnosticStream::err, "screenshot: " + error, DiagnosticFlush::yes);
    return "Screenshot not saved";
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
    bool wasActive = true;
    ShellNotice notice;
    const int64_t clockStart = timer.counter();
    auto seconds = [&] { return FrameTimer::elapsedSeconds(clockStart, timer.counter(), timer.frequency); };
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
        const bool active = window.isActive();
        if (active != wasActive) {
            if (active)
                notice.clear();
            else
                notice.show("Paused", seconds(), true);
            wasActive = active;
        }
        const bool drawn = timer.advance(active, dt);
        // Paused, an application with notices gets its unchanged scene drawn again.
        const bool redrawn = !drawn && app.drawNotice;
        if (drawn || redrawn) {
            if (drawn) {
                app.prepare(app.object, dt);
                if (app.soundEvents) sound.play(*app.soundEvents);
            }
            Renderer::renderer.beginFrame();
            app.render(app.object);
            const float opacity = notice.opacity(seconds());
            if (app.drawNotice && opacity > 0) app.drawNotice(app.object, notice.text, opacity);
            Renderer::renderer.endFrame();
            if (drawn && options.afterFrame && !options.afterFrame(frame)) keepRunning = false;
            if (drawn) ++frame;
        }
        const PlayerRequests requests = window.takeRequests ? window.takeRequests() : PlayerRequests();
        if (requests.screenshot) notice.show(takeScreenshot(drawn || redrawn), seconds());
        if (requests.mute && app.soundEvents) {
            sound.toggleMute();
            notice.show(sound.settings.muted ? "Sound off" : "Sound on", seconds());
        }
        // A paused game is drawn at most every 30 ms rather than as fast as the loop turns.
        if (redrawn && options.fixedStep <= 0) timer.sleep(30);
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
