// kelmar-replay's frame loop: plays the script into the game frame by frame, takes the
// screenshots and writes the trace, the same on every backend.
#pragma once

#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "InputManager.h"
#include "ReplayOptions.h"
#include "ReplayScript.h"

class EditorApp;
class Kelmar;
class ReplayBackend;

class ReplayLoop {
public:
    // Takes the keyboard, the game controller and the mouse over: the game reads the script's
    // keys, and the cursor is where the script puts it (0, 0 until then) whatever the real
    // pointer does over the window. The trace is closed by end().
    ReplayLoop(ReplayBackend& backend, const Options& options, Script events, Captures captures,
               std::FILE* trace);
    ~ReplayLoop();
    ReplayLoop(const ReplayLoop&) = delete;
    ReplayLoop& operator=(const ReplayLoop&) = delete;

    // Makes the game, opens the backend and starts the game in the room and place the options
    // ask for: 0, or the exit status with the reason in `error`.
    int start(std::string& error);
    // Plays one frame of the script; false once every frame is played or the window is closed.
    bool step();
    // The last frame played filled its pixels.
    bool filled() const { return drew; }
    bool framesLeft() const { return frame < options.frames; }
    // Closes the trace, ends the game and closes the backend: the exit status.
    int end();

private:
    void applyEvents();
    void applyMouse();
    void takeShots();

    ReplayBackend& backend;
    const Options& options;
    Script events;
    Captures captures;
    std::FILE* trace;
    std::unique_ptr<Kelmar> game;
    // The game as the programs run it: with its room editor (E).
    std::unique_ptr<EditorApp> app;
    std::set<InputKey> held;
    GamepadState pad;
    vec2f mouseAt;
    bool paused = false;
    int status = 0;
    unsigned frame = 0;
    bool drew = false;
};
