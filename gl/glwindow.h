// OpenGL edition only: the SDL + OpenGL window.
#pragma once

#include <cstdint>

#include "ClientWindowEventHandler.h"

struct SDL_Window;
union SDL_Event;

// The program's one window with its OpenGL context, on SDL2. create() opens a 1280 x 720
// (client) window titled "Velmo 7 Orlen & Tamsin" with a double-buffered RGBA context of 32
// colour and 16 depth bits: OpenGL 3.0 when the driver grants it, otherwise the legacy 2.1
// context after the line "OpenGL 3.0 is not supported, falling back to GL 2.1" on standard
// error. processEvents() handles every queued event without waiting: size changes reach the
// handler's onResize in client pixels, Escape key-downs (repeats included) toggle `active`,
// the mouse goes into the pending input state with y counted upwards from the bottom edge
// (client height + 1 at the top row), and closing releases the context and ends isRunning().
class GLWindow {
public:
    static constexpr const char* title = "Velmo 7 Orlen & Tamsin";

    // The shell updates and draws the game only while set; Escape toggles it.
    bool active = true;
    SDL_Window* window = nullptr;
    ClientWindowEventHandler* eventHandler = nullptr;
    // Set once the context exists; cleared when the window is closed.
    bool running = false;
    bool fullscreen = false;
    void* context = nullptr;
    // The context is the legacy one because 3.0 could not be had.
    bool legacyContext = false;
    int clientWidth = 0;
    int clientHeight = 0;
    // Last mouse position in client pixels, y counted upwards; wraps as 16-bit values.
    uint16_t mouseX = 0;
    uint16_t mouseY = 0;

    GLWindow() = default;
    // Deletes the context and the window.
    ~GLWindow();
    GLWindow(const GLWindow&) = delete;
    GLWindow& operator=(const GLWindow&) = delete;

    // False when the window or any context cannot be created.
    bool create(int width, int height, int bitsPerPixel, bool fullscreen);
    // Leaves full screen when it was entered; nothing otherwise.
    void destroy();
    void attachClientWindowEventHandler(ClientWindowEventHandler* handler) { eventHandler = handler; }
    bool isRunning() const { return running; }
    void processEvents();
    void swapBuffers();

    // The handling of one event (processEvents feeds every queued event through it).
    void handleEvent(const SDL_Event& event);

private:
    bool videoStarted = false;
    bool cursorHidden = false;

    void releaseContext();
    void updateMouse(int x, int y);
};
