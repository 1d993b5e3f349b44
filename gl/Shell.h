// Shared with the Direct3D 12 edition: no OpenGL.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ClientWindowEventHandler.h"
#include "FrameTimer.h"
#include "Platform.h"
#include "SoundEvent.h"

// What the shell needs of an application, without a common base class: any class with
// bool init(), onResize(int, int), prepare(float) and render(), derived from
// ClientWindowEventHandler so that the window can report size changes to it. An application
// with a `soundEvents` list (std::vector<SoundEvent>, filled by prepare) is heard.
struct ShellApplication {
    ClientWindowEventHandler* handler = nullptr;
    void* object = nullptr;
    bool (*init)(void*) = nullptr;
    void (*onResize)(void*, int, int) = nullptr;
    void (*prepare)(void*, float) = nullptr;
    void (*render)(void*) = nullptr;
    // Null when the application makes no sound.
    const std::vector<SoundEvent>* soundEvents = nullptr;
    // Draws the shell's notice (ShellNotice) over the frame render() drew, at an opacity from
    // 0 to 1. Null when the application shows none; with it, the shell also draws the paused
    // game (render() without prepare(): nothing moves), so the notice shows, the picture follows
    // a resize and F12 takes it.
    void (*drawNotice)(void*, const std::string& text, float opacity) = nullptr;

    template <class App> static ShellApplication of(App& app) {
        ShellApplication a;
        a.handler = &app;
        a.object = &app;
        a.init = [](void* o) { return static_cast<App*>(o)->init(); };
        a.onResize = [](void* o, int w, int h) { static_cast<App*>(o)->onResize(w, h); };
        a.prepare = [](void* o, float dt) { static_cast<App*>(o)->prepare(dt); };
        a.render = [](void* o) { static_cast<App*>(o)->render(); };
        if constexpr (requires { app.soundEvents; }) a.soundEvents = &app.soundEvents;
        if constexpr (requires { app.drawNotice(std::string(), 1.0f); })
            a.drawNotice = [](void* o, const std::string& text, float opacity) {
                static_cast<App*>(o)->drawNotice(text, opacity);
            };
        return a;
    }
};

struct ShellOptions {
    // Shows a start-up failure. By default showStartupError: a modal message box captioned
    // "An error occurred", or a line on standard error when no box can be shown (no display).
    std::function<void(const char* text)> showError;
    // Positive: every frame gets exactly this step, without reading the clock or waiting.
    float fixedStep = 0.0f;
    // Called after each frame the game drew (frame counted from 0), before the end of the pass
    // (buffer swap), so the back buffer still holds the picture. Returning false ends the loop
    // as a close would.
    std::function<bool(unsigned frame)> afterFrame;

    // The window of a program other than the game: title (UTF-8; null: the game's), client size
    // in pixels and the colour Renderer::clear() fills it with. The game keeps the defaults.
    const char* title = nullptr;
    int width = 1280;
    int height = 720;
    float clearColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Runs once after the loop, while the OpenGL context still exists and is current, so a
    // program can free its GPU objects (Object3D::deleteBuffers, Texture::unloadFromGPU, its
    // shaders) before the shell destroys the context. With it set, closing the window keeps the
    // context until then; without it (the game) the close releases the context at once. (The
    // Direct3D 12 edition has no context: there it simply runs after the loop.)
    std::function<void()> beforeContextRelease;
};

// The window and graphics layer of one edition as the frame loop drives them. The OpenGL
// edition fills it from its GLWindow (ShellGL.cpp), the Direct3D 12 edition from its
// DX12Window (d3d12/ShellDX12.cpp); the window object lives on the caller's stack.
struct ShellWindow {
    // Creates and shows the window the options ask for, reporting size changes to `handler`
    // (also while it is being created). False when it cannot.
    std::function<bool(ClientWindowEventHandler* handler)> create;
    // Points the global renderer at the window, sets the viewport to the window's size and the
    // options' clear colour, and initialises it. False when nothing could be drawn.
    std::function<bool()> initRenderer;
    // The messages shown when create or initRenderer fails.
    const char* windowError = "Unable to create the OpenGL Window";
    const char* rendererError = "Could not initialize the renderer";
    // Takes every queued window message without waiting.
    std::function<void()> processEvents;
    std::function<bool()> isRunning;
    // The loop updates and draws the game only while set; Escape toggles it.
    std::function<bool()> isActive;
    // The end of every pass, drawn or paused: the buffer swap, or the wait for the GPU.
    std::function<void()> endPass;
    // Leaves full screen if it was entered (every exit path after create).
    std::function<void()> destroy;
    // The player's requests since the last call, cleared as they are taken. Null: none ever.
    std::function<PlayerRequests()> takeRequests;
    // Why nothing can be drawn any more (a device lost while playing); null or returning null
    // while all is well. Asked after every pass: the loop then ends, the words are shown as a
    // start-up failure's are, and runShell returns 1.
    std::function<const char*()> failure;
    // The platform's counter and sleep.
    FrameTimer timer = platformFrameTimer();
};

// The program: opens the window, prepares the renderer, initialises the application, starts
// the audio engine and runs the frame loop until the window is closed. Along the way it plays
// the application's sound events, and carries out the player's requests at the end of a pass:
// a screenshot (into the screenshots folder, printing the path) and mute (remembered in the
// settings file). Returns the process
// exit code: 0 after a normal close, 1 when the window, the renderer or the application could
// not be started. The application object is the caller's and outlives the call (its
// shutdown() is not called).
int runShell(ShellWindow& window, const ShellApplication& app, const ShellOptions& options = {});

// The same in the edition's own window: GLWindow in the OpenGL edition (SDL2 on Linux, Win32 +
// WGL on Windows, the canvas on the web), DX12Window in the Direct3D 12 edition.
int runShell(const ShellApplication& app, const ShellOptions& options = {});

template <class App> int runShell(App& app, const ShellOptions& options = {}) {
    return runShell(ShellApplication::of(app), options);
}
