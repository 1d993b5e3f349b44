// OpenGL edition only: the OpenGL window (SDL2 on Linux, Win32 + WGL on Windows).
#pragma once

#include <cstdint>

#include "ClientWindowEventHandler.h"
#include "Platform.h"

#ifdef _WIN32
#include <windows.h>
#else
struct SDL_Window;
union SDL_Event;
#endif
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include "Gamepads.h"
#endif

// The program's one window with its OpenGL context: on SDL2 (glwindow.cpp), on Win32 and WGL
// (glwindowWin32.cpp) in the Windows build, or the page's canvas with a WebGL 2 context
// (glwindowWeb.cpp, `context` holding its handle) in the web build.
//
// create() opens a 1280 x 720 (client) window titled "Velmo 7 Orlen & Tamsin" with a
// double-buffered RGBA context of 32 colour and 16 depth bits: OpenGL 3.0 when the driver grants
// it, otherwise the legacy 2.1 context after the line "OpenGL 3.0 is not supported, falling back
// to GL 2.1" on standard error.
//
// processEvents() handles every queued event without waiting: size changes reach the handler's
// onResize in client pixels (in the page, the drawing buffer follows the canvas's size there);
// Escape key-downs, repeats included, toggle `active` (in the page, not an Escape that leaves
// full screen); the mouse goes into the pending input state with y counted upwards from the
// bottom edge (client height + 1 at the top row) in pixels of the drawing buffer, its left and
// right buttons through the input manager's button edges (the cursor held inside the window
// while one is down) and its wheel in notches; closing releases the context and ends
// isRunning().
//
// For the player: game controllers are opened as they are plugged in and feed the input pad
// (their Start button pauses like Escape); Alt+Enter and F11 switch between the window and
// borderless full screen; F12 and M are passed on to the shell as requests.
class GLWindow {
public:
    static constexpr const char* title = "Velmo 7 Orlen & Tamsin";
    // The title create() gives the window (UTF-8, any characters); the game's by default.
    const char* windowTitle = title;
    // Closing normally releases the context at once. Set, the context outlives the close until
    // the window is destroyed, so the program can free its GPU objects first (the shell's
    // beforeContextRelease hook).
    bool keepContextOnClose = false;

    // The shell updates and draws the game only while set; Escape toggles it.
    bool active = true;
#ifdef _WIN32
    HWND hWnd = nullptr;
#else
    SDL_Window* window = nullptr;
#endif
    ClientWindowEventHandler* eventHandler = nullptr;
    // Set once the context exists; cleared when the window is closed.
    bool running = false;
    bool fullscreen = false;
#ifdef _WIN32
    HGLRC hRC = nullptr;
    // The window's own device context (its class has CS_OWNDC), taken once as it is created.
    HDC hDC = nullptr;
    // The requested client rectangle, enlarged in place to the outer window size.
    RECT windowRect = {0, 0, 0, 0};
    HINSTANCE hInstance = nullptr;
#else
    void* context = nullptr;
    int clientWidth = 0;
    int clientHeight = 0;
#endif
    // The context is the legacy one because 3.0 could not be had.
    bool legacyContext = false;
    // Last mouse position in client pixels, y counted upwards; wraps as 16-bit values.
    uint16_t mouseX = 0;
    uint16_t mouseY = 0;
    // Set by the keys (F12, M), cleared by whoever carries them out (the shell).
    PlayerRequests requests;
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
    // Borderless full screen on the current display, entered and left with toggleFullscreen.
    bool borderless = false;
    Gamepads gamepads;
#endif

#ifdef _WIN32
    // The instance of the program by default (the handle WinMain receives).
    explicit GLWindow(HINSTANCE instance = GetModuleHandleA(nullptr)) : hInstance(instance) {}
#else
    GLWindow() = default;
#endif
    // Releases the context; the SDL window is deleted, a Win32 window is left to the system
    // (its messages no longer reach this object).
    ~GLWindow();
    GLWindow(const GLWindow&) = delete;
    GLWindow& operator=(const GLWindow&) = delete;

    // False when the window or any context cannot be created.
    bool create(int width, int height, int bitsPerPixel, bool fullscreen);
    // Leaves full screen when it was entered; nothing otherwise.
    void destroy();
    void attachClientWindowEventHandler(ClientWindowEventHandler* handler) {
        eventHandler = handler;
    }
    bool isRunning() const {
        return running;
    }
    void processEvents();
    void swapBuffers();
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
    // Between the window and borderless full screen; the size change reaches the handler.
    void toggleFullscreen();
#elif defined(__EMSCRIPTEN__)
    // Asks the browser to show the canvas full screen, or to leave full screen (the Fullscreen
    // API; only from the handler of the player's key, which makes it a user gesture). The
    // canvas's new size is taken at the next processEvents.
    void toggleFullscreen();
#endif

#ifdef _WIN32
    // The class's window procedure: finds the GLWindow in the window's user data.
    static LRESULT CALLBACK StaticWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    void setupPixelFormat();
#elif defined(__EMSCRIPTEN__)
    // A pointer position on the canvas in CSS pixels (the page may scale the canvas).
    void pointerMoved(long x, long y);
    // The gamepad's keys as last sampled (indexed by InputKey), and its Start button.
    bool padHeld[48] = {};
    bool padStartHeld = false;
    // The viewport's size last told to the page.
    int shownView[2] = {0, 0};
    // On the page's clock (ms): when the canvas last left full screen, and when the Escape key
    // held now was pressed. An Escape pressed in full screen leaves it without pausing.
    double fullscreenLeftAt = -1.0;
    double escapePressedAt = 0.0;
#else
    // The handling of one event (processEvents feeds every queued event through it).
    void handleEvent(const SDL_Event& event);
#endif

private:
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
    bool videoStarted = false;
    bool cursorHidden = false;
    // The input pad reads the controllers through this window.
    bool gamepadSourceInstalled = false;
    // The window's size before it went full screen, given back when it leaves.
    int windowedWidth = 0;
    int windowedHeight = 0;
#endif

    void releaseContext();
#ifndef _WIN32
    void updateMouse(int x, int y);
#endif
};
