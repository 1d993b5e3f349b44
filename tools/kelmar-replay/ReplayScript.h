// kelmar-replay's script: the keys, pad buttons, stick positions and mouse of each frame, read from a
// text file, and the frames the screenshots are read at.
#pragma once

#include <map>
#include <string>

#include "InputManager.h"

struct Options;

// A key of the script: one of the pad's keys, Escape (the window's pause), a game
// controller's button or stick axis ("pad:South", "pad:LeftX"; pad:Start pauses like Escape),
// or the mouse: "mouse" moves the cursor, "mouse:left" and "mouse:right" are its buttons and
// "mouse:wheel" turns its wheel.
struct ScriptKey {
    bool escape = false;
    InputKey key = InputKey::Space;
    bool padButton = false;
    GamepadButton button = GamepadButton::South;
    bool padAxis = false;
    GamepadAxis axis = GamepadAxis::LeftX;
    bool mouseMove = false;
    bool mouseButton = false;
    MouseButton mouse = MouseButton::Left;
    bool mouseWheel = false;

    bool isMouse() const { return mouseMove || mouseButton || mouseWheel; }

    bool pauses() const { return escape || (padButton && button == GamepadButton::Start); }
};

struct ScriptEvent {
    ScriptKey key;
    bool down = false;
    float value = 0; // a stick axis's new position, or the wheel's notches
    vec2f at;        // where the cursor moves, in the windows' pixels (InputState::mousePosition)
};

// The events of each frame, by frame number.
using Script = std::multimap<unsigned, ScriptEvent>;
// Screenshot paths by the frame whose picture they take.
using Captures = std::multimap<unsigned, std::string>;

// Lines "FRAME KEY down|up", "FRAME pad:AXIS VALUE" with VALUE from -1 to 1, "FRAME mouse X Y"
// with X and Y from 0, and "FRAME mouse:wheel NOTCHES"; blank lines and lines starting with '#'
// are skipped. false with "PATH:LINE: reason" in `error`.
bool readScript(const std::string& path, Script& events, std::string& error);

// The frame each --shot is read at. A paused frame draws nothing: its screenshot is the picture
// on show, the one drawn by the last frame before the pause. false when a shot lies past the
// run's end or before anything is drawn.
bool captureFrames(const Options& options, const Script& events, Captures& captures, std::string& error);
