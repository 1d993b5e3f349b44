// kelmar-replay in the web page (Emscripten, WebGL 2): the OpenGL window on the page's
// canvas, its frames run from the browser's animation frames.
#include "PlatformWeb.h"
#include "ReplayGLWindow.h"
#include "ReplayLoop.h"
#include "ReplayOptions.h"

namespace {

class ReplayPage : public ReplayGLWindow {
public:
    int checkOptions(const Options& options, char**) override {
        return options.headless ? fail("--headless: the page has only the WebGL build", 2) : -1;
    }

    // Each animation frame of the browser plays the script up to a frame whose pixels are
    // filled (all of them unless --draw-shots-only), at most 250 frames.
    int run(ReplayLoop& loop) override {
        runPageLoop(
            [&loop] {
                for (int played = 0; played < 250; ++played)
                    if (!loop.step() || loop.filled()) return loop.framesLeft();
                return true;
            },
            [&loop] { return loop.end(); });
    }
};

} // namespace

std::unique_ptr<ReplayBackend> makeReplayBackend() {
    return std::make_unique<ReplayPage>();
}
