// OpenGL edition only: needs the OpenGL window. The shell: the frame loop in a GLWindow, each pass ending
// with the swap.
#include <string>
#include <utility>

#include "GLExtensions.h"
#include "GLVersion.h"
#include "Renderer.h"
#include "Shell.h"
#include "glwindow.h"

int runShell(const ShellApplication& app, const ShellOptions& options) {
    GLWindow glWindow;
    ShellWindow window;
    if (options.title) glWindow.windowTitle = options.title;
    glWindow.keepContextOnClose = static_cast<bool>(options.beforeContextRelease);
    window.create = [&](ClientWindowEventHandler* handler) {
        glWindow.attachClientWindowEventHandler(handler);
        return glWindow.create(options.width, options.height, 32, false);
    };
    window.windowError = "OpenGL is not available: no window with an OpenGL context could be made";
    // A context below 2.1 (a bare Windows driver offers 1.1) cannot run the game's shaders: the
    // player is told what was found instead of meeting a crash.
    std::string versionProblem;
    window.initRenderer = [&] {
        versionProblem = glVersionProblem(reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                                          reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        if (!versionProblem.empty()) {
            window.rendererError = versionProblem.c_str();
            return false;
        }
        Renderer::renderer.window = &glWindow;
        Renderer::renderer.viewPort(0, 0, options.width, options.height);
        Renderer::renderer.init();
        const float* clear = options.clearColor;
        Renderer::renderer.setClearColor(clear[0], clear[1], clear[2], clear[3]);
        return true;
    };
    window.processEvents = [&] { glWindow.processEvents(); };
    window.isRunning = [&] { return glWindow.isRunning(); };
    window.isActive = [&] { return glWindow.active; };
    window.endPass = [&] { glWindow.swapBuffers(); };
    window.takeRequests = [&] { return std::exchange(glWindow.requests, PlayerRequests()); };
    window.destroy = [&] {
        glWindow.destroy();
        Renderer::renderer.window = nullptr;
    };
    return runShell(window, app, options);
}
