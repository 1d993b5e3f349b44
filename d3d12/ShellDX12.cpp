// The shell of the Direct3D 12 edition: the frame loop in a DX12Window, each pass ending with the
// wait for the GPU instead of a buffer swap.
#include <windows.h>

#include <string>
#include <utility>

#include "DX12Window.h"
#include "InputManager.h"
#include "Platform.h"
#include "Renderer.h"
#include "Shell.h"
#include "XInputPads.h"

int runShell(const ShellApplication& app, const ShellOptions& options) {
    DX12Window dxWindow(GetModuleHandleW(nullptr));
    if (options.title) dxWindow.windowTitle = options.title;
    if (!inputManager.keyDown) inputManager.keyDown = platformKeyDown;
    if (!inputManager.gamepad) inputManager.gamepad = xinputGamepads();

    ShellWindow window;
    window.create = [&](ClientWindowEventHandler* handler) {
        dxWindow.eventHandler = handler;
        return dxWindow.create(options.width, options.height);
    };
    // Without a Direct3D 12 device nothing can be drawn: say which call failed instead of
    // running blind.
    window.rendererError = "Could not initialize Direct3D 12";
    window.initRenderer = [&] {
        Renderer::renderer.window = &dxWindow;
        Renderer::renderer.viewPort(0, 0, options.width, options.height);
        const float* clear = options.clearColor;
        Renderer::renderer.setClearColor(clear[0], clear[1], clear[2], clear[3]);
        if (Renderer::renderer.init()) return true;
        window.rendererError = Renderer::renderer.failure.c_str();
        return false;
    };
    window.failure = [] {
        const std::string& failure = Renderer::renderer.failure;
        return failure.empty() ? nullptr : failure.c_str();
    };
    window.processEvents = [&] {
        dxWindow.processEvents();
        // F12: the frame this pass draws is copied out as it ends, for the shell's screenshot
        // (Screenshot.cpp). An application with notices is drawn while paused too.
        if (dxWindow.requests.screenshot && (dxWindow.active || app.drawNotice))
            Renderer::renderer.captureNextFrame = true;
    };
    window.isRunning = [&] { return dxWindow.running; };
    window.isActive = [&] { return dxWindow.active; };
    window.endPass = [] { Renderer::renderer.waitForGpu(); };
    window.takeRequests = [&] { return std::exchange(dxWindow.requests, PlayerRequests()); };
    window.destroy = [&] {
        dxWindow.restoreDisplay();
        Renderer::renderer.window = nullptr;
    };
    return runShell(window, app, options);
}
