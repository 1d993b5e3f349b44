// kelmardx: the underwater game on Direct3D 12. The frame loop is the shell's (gl/Shell.cpp);
// this edition brings its window and ends every pass waiting for the GPU instead of swapping.
#include <windows.h>

#include <string>
#include <utility>

#include "DX12Window.h"
#include "DataFolder.h"
#include "InputManager.h"
#include "Kelmar.h"
#include "Platform.h"
#include "Renderer.h"
#include "Shell.h"
#include "WideText.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int) {
    const std::string missing = enterDataFolder(programPath().parent_path());
    if (!missing.empty()) {
        showErrorBox(missing);
        return 1;
    }

    DX12Window dxWindow(hInstance);
    Kelmar game;
    inputManager.keyDown = platformKeyDown;

    ShellWindow window;
    window.create = [&](ClientWindowEventHandler* handler) {
        dxWindow.eventHandler = handler;
        return dxWindow.create();
    };
    // Without a Direct3D 12 device nothing can be drawn: say so instead of running blind.
    window.rendererError = "Could not initialize Direct3D 12";
    window.initRenderer = [&] {
        Renderer::renderer.window = &dxWindow;
        Renderer::renderer.viewPort(0, 0, DX12Window::width, DX12Window::height);
        return Renderer::renderer.init();
    };
    window.processEvents = [&] {
        dxWindow.processEvents();
        // F12: the frame this pass draws (none while paused) is copied out as it ends, for
        // the shell's screenshot (d3d12/Screenshot.cpp).
        if (dxWindow.requests.screenshot && dxWindow.active) Renderer::renderer.captureNextFrame = true;
    };
    window.isRunning = [&] { return dxWindow.running; };
    window.isActive = [&] { return dxWindow.active; };
    window.endPass = [] { Renderer::renderer.waitForGpu(); };
    window.destroy = [&] { dxWindow.restoreDisplay(); };
    window.takeRequests = [&] { return std::exchange(dxWindow.requests, PlayerRequests()); };

    ShellOptions options;
    // A level that cannot be loaded says why, under the shell's own message.
    options.showError = [&game](const char* text) {
        std::string message = text;
        for (const LevelProblem& p : game.levelReport.problems)
            message += "\n" + LevelReport::format(p);
        showErrorBox(message);
    };
    return runShell(window, ShellApplication::of(game), options);
}
