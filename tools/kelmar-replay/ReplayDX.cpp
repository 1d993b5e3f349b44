// kelmar-replay on the Direct3D 12 backend (kelmar-replay-dx), in a window of 1280 x 720.
#include "DX12Window.h"
#include "EditorApp.h"
#include "ReplayBackend.h"
#include "ReplayOptions.h"
#include "Renderer.h"

namespace {

class ReplayDX : public ReplayBackend {
public:
    int checkOptions(const Options& options, char**) override {
        return options.headless ? fail("--headless: the no-GPU build is kelmar-replay-headless", 2) : -1;
    }

    bool open(EditorApp& app, std::string& error) override {
        window.eventHandler = &app;
        if (!window.create()) {
            error = "Unable to create the window";
            return false;
        }
        Renderer::renderer.window = &window;
        Renderer::renderer.viewPort(0, 0, 1280, 720);
        if (!Renderer::renderer.init()) {
            error = "Could not initialize Direct3D 12";
            return false;
        }
        return true;
    }

    bool events() override {
        window.processEvents();
        return window.running;
    }

    // Every frame is filled: the frames no picture is taken of cost little here.
    void draw(EditorApp& app, bool, bool capture) override {
        Renderer::renderer.beginFrame();
        app.render();
        // The picture is copied out as the frame ends and read after finish().
        Renderer::renderer.captureNextFrame = capture;
        Renderer::renderer.endFrame();
    }

    void finish() override { Renderer::renderer.waitForGpu(); }

private:
    DX12Window window{GetModuleHandleW(nullptr)};
};

} // namespace

std::unique_ptr<ReplayBackend> makeReplayBackend() {
    return std::make_unique<ReplayDX>();
}
