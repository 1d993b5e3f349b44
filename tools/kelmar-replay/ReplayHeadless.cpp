// kelmar-replay without a GPU (kelmar-replay-headless): the game's logic and the trace, no
// window and no pictures.
#include "EditorApp.h"
#include "ReplayBackend.h"
#include "ReplayOptions.h"
#include "Renderer.h"

namespace {

class ReplayHeadless : public ReplayBackend {
public:
    int checkOptions(const Options& options, char**) override {
        return options.shots.empty() ? -1 : fail("--shot needs the OpenGL backend (drop --headless)", 2);
    }

    bool open(EditorApp&, std::string&) override {
        Renderer::renderer.viewPort(0, 0, 1280, 720);
        Renderer::renderer.init();
        return true;
    }

    // Drawn all the same: drawing moves the camera and the caustics.
    void draw(EditorApp& app, bool, bool) override {
        Renderer::renderer.beginFrame();
        app.render();
        Renderer::renderer.endFrame();
    }
};

} // namespace

std::unique_ptr<ReplayBackend> makeReplayBackend() {
    return std::make_unique<ReplayHeadless>();
}
