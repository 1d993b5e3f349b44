// kelmar-replay's OpenGL window, shared by the desktop program (ReplayGL.cpp) and the page
// (ReplayPage.cpp), which differ only in --headless and in how the frames are run.
#pragma once

#include "GLExtensions.h"
#include "EditorApp.h"
#include "ReplayBackend.h"
#include "Renderer.h"
#include "glwindow.h"

class ReplayGLWindow : public ReplayBackend {
public:
    bool open(EditorApp& app, std::string& error) override {
        window.attachClientWindowEventHandler(&app);
        if (!window.create(1280, 720, 32, false)) {
            error = "Unable to create the OpenGL Window";
            return false;
        }
        Renderer::renderer.window = &window;
        Renderer::renderer.viewPort(0, 0, 1280, 720);
        Renderer::renderer.init();
        return true;
    }

    bool events() override {
        window.processEvents();
        return window.isRunning();
    }

    // A frame not filled is drawn through a scissor of one pixel.
    void draw(EditorApp& app, bool fill, bool) override {
        if (!fill) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(0, 0, 1, 1);
        }
        Renderer::renderer.beginFrame();
        app.render();
        Renderer::renderer.endFrame();
        if (!fill) glDisable(GL_SCISSOR_TEST);
    }

    void present() override { window.swapBuffers(); }

    void close() override {
        window.destroy();
        Renderer::renderer.window = nullptr;
    }

private:
    GLWindow window;
};
