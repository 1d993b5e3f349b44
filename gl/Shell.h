// OpenGL edition only: the SDL + OpenGL shell.
#pragma once

#include <functional>

#include "ClientWindowEventHandler.h"

// What the shell needs of an application, without a common base class: any class with
// bool init(), onResize(int, int), prepare(float) and render(), derived from
// ClientWindowEventHandler so that the window can report size changes to it.
struct ShellApplication {
    ClientWindowEventHandler* handler = nullptr;
    void* object = nullptr;
    bool (*init)(void*) = nullptr;
    void (*onResize)(void*, int, int) = nullptr;
    void (*prepare)(void*, float) = nullptr;
    void (*render)(void*) = nullptr;

    template <class App> static ShellApplication of(App& app) {
        ShellApplication a;
        a.handler = &app;
        a.object = &app;
        a.init = [](void* o) { return static_cast<App*>(o)->init(); };
        a.onResize = [](void* o, int w, int h) { static_cast<App*>(o)->onResize(w, h); };
        a.prepare = [](void* o, float dt) { static_cast<App*>(o)->prepare(dt); };
        a.render = [](void* o) { static_cast<App*>(o)->render(); };
        return a;
    }
};

struct ShellOptions {
    // Shows a start-up failure. By default a modal message box captioned "An error occurred",
    // or a line on standard error when no box can be shown (no display).
    std::function<void(const char* text)> showError;
    // Positive: every frame gets exactly this step, without reading the clock or waiting.
    float fixedStep = 0.0f;
    // Called after each frame the game drew (frame counted from 0), before the buffer swap,
    // so the back buffer still holds the picture. Returning false ends the loop as a close
    // would.
    std::function<bool(unsigned frame)> afterFrame;
};

// Modal error notice with the caption "An error occurred"; standard error without a display.
void showStartupError(const char* text);

// The program: opens the 1280 x 720 window, prepares the renderer, initialises the
// application, starts the audio engine and runs the frame loop until the window is closed.
// Returns the process exit code: 0 after a normal close, 1 when the window or the
// application could not be started. The application object is the caller's and outlives the
// call (its shutdown() is not called).
int runShell(const ShellApplication& app, const ShellOptions& options = {});

template <class App> int runShell(App& app, const ShellOptions& options = {}) {
    return runShell(ShellApplication::of(app), options);
}
