// OpenGL edition only: needs SDL.
#pragma once

#include <vector>

#include "InputManager.h"

union SDL_Event;
struct _SDL_GameController;

// The game controllers SDL's game-controller API recognises: SDL's own mapping database,
// extended by the SDL_GAMECONTROLLERCONFIG variable and by a gamecontrollerdb.txt in the
// user's config folder when there is one. A controller is opened when it is plugged in
// (those present at start arrive the same way) and closed when it is pulled out.
class Gamepads {
public:
    Gamepads() = default;
    // Closes the controllers still open.
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Starts SDL's game-controller subsystem; false (and no controller ever) when it cannot.
    bool start();
    // Opens or closes a controller on its device event; false for any other event.
    bool handleEvent(const SDL_Event& event);
    // Every open controller at this moment, merged (see GamepadState).
    GamepadState state() const;
    size_t count() const { return controllers.size(); }

private:
    bool started = false;
    std::vector<_SDL_GameController*> controllers;
};
