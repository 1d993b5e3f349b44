// Shared with the Direct3D 12 edition: no OpenGL.
#pragma once

#include <functional>
#include <iterator>
#include <string_view>

#include "vec2f.h"

// One set of control values of the virtual game pad.
struct InputState {
    vec2f leftStick;
    vec2f rightStick;
    vec2f dPad;
    bool buttonA = false;
    bool buttonB = false;
    bool buttonX = false;
    bool buttonY = false;
    bool buttonL1 = false;
    bool buttonR1 = false;
    bool buttonL3 = false;
    bool buttonR3 = false;
    bool mouseLeft = false;
    bool mouseRight = false;
    // Window pixels: x from the left edge (0 in the leftmost column), y counted upwards from the
    // bottom edge, client height + 1 in the top row and 2 in the bottom one.
    vec2f mousePosition;
    // Wheel notches turned since the previous poll, positive away from the user.
    float mouseWheel = 0;
};

enum class MouseButton { Left, Right };

// The keys the pad reads: the player's first, then from E on the room editor's, which the game
// itself never reads. F5 is the last one.
enum class InputKey {
    Space,
    LeftControl,
    F1,
    F2,
    F3,
    F4,
    Left,
    Right,
    Up,
    Down,
    E,
    W,
    A,
    S,
    D,
    R,
    F,
    G,
    N,
    V,
    P,
    Z,
    Y,
    Tab,
    Delete,
    Comma,
    Period,
    Equals,
    Minus,
    PageUp,
    PageDown,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    LeftShift,
    RightShift,
    RightControl,
    F5
};
constexpr int inputKeyCount = static_cast<int>(InputKey::F5) + 1;

// A key's two spellings: `name` in labels ("lctrl"), `scriptName` in replay scripts ("LeftCtrl").
struct InputKeyNames {
    InputKey key;
    const char* name;
    const char* scriptName;
};

// One row per key, in the order of the enum.
inline constexpr InputKeyNames inputKeyNames[] = {
    {InputKey::Space, "space", "Space"},
    {InputKey::LeftControl, "lctrl", "LeftCtrl"},
    {InputKey::F1, "f1", "F1"},
    {InputKey::F2, "f2", "F2"},
    {InputKey::F3, "f3", "F3"},
    {InputKey::F4, "f4", "F4"},
    {InputKey::Left, "left", "Left"},
    {InputKey::Right, "right", "Right"},
    {InputKey::Up, "up", "Up"},
    {InputKey::Down, "down", "Down"},
    {InputKey::E, "e", "E"},
    {InputKey::W, "w", "W"},
    {InputKey::A, "a", "A"},
    {InputKey::S, "s", "S"},
    {InputKey::D, "d", "D"},
    {InputKey::R, "r", "R"},
    {InputKey::F, "f", "F"},
    {InputKey::G, "g", "G"},
    {InputKey::N, "n", "N"},
    {InputKey::V, "v", "V"},
    {InputKey::P, "p", "P"},
    {InputKey::Z, "z", "Z"},
    {InputKey::Y, "y", "Y"},
    {InputKey::Tab, "tab", "Tab"},
    {InputKey::Delete, "delete", "Delete"},
    {InputKey::Comma, "comma", "Comma"},
    {InputKey::Period, "period", "Period"},
    {InputKey::Equals, "equals", "Equals"},
    {InputKey::Minus, "minus", "Minus"},
    {InputKey::PageUp, "pageup", "PageUp"},
    {InputKey::PageDown, "pagedown", "PageDown"},
    {InputKey::Digit1, "1", "Digit1"},
    {InputKey::Digit2, "2", "Digit2"},
    {InputKey::Digit3, "3", "Digit3"},
    {InputKey::Digit4, "4", "Digit4"},
    {InputKey::Digit5, "5", "Digit5"},
    {InputKey::LeftShift, "lshift", "LeftShift"},
    {InputKey::RightShift, "rshift", "RightShift"},
    {InputKey::RightControl, "rctrl", "RightCtrl"},
    {InputKey::F5, "f5", "F5"},
};

constexpr bool inputKeyNamesFollowTheEnum() {
    for (int i = 0; i < inputKeyCount; ++i)
        if (static_cast<int>(inputKeyNames[i].key) != i) return false;
    return true;
}
static_assert(std::size(inputKeyNames) == inputKeyCount, "one row of inputKeyNames per InputKey");
static_assert(inputKeyNamesFollowTheEnum(), "inputKeyNames lists the keys in the order of InputKey");

// The lower-case name of a key ("space", "lctrl", "f1" ... "left", "up"), and back; "?" for a
// value outside the enum.
const char* inputKeyName(InputKey key);
bool inputKeyFromName(std::string_view name, InputKey& key);
// The same for the names replay scripts use ("Space", "LeftCtrl", "F1" ... "Left", "Up").
bool inputKeyFromScriptName(std::string_view name, InputKey& key);

// Whether a key is down at this very moment. The window installs the platform's keyboard
// state; tests and replays install their own.
using KeyStateSource = std::function<bool(InputKey)>;

// The buttons of a physical game controller the pad reads, by position (South is A on an
// Xbox pad, Cross on a PlayStation pad); DPadRight is the last one.
enum class GamepadButton { South, East, West, North, Start, Back, DPadUp, DPadDown, DPadLeft, DPadRight };
constexpr int gamepadButtonCount = static_cast<int>(GamepadButton::DPadRight) + 1;
// The left stick's axes, -1 to +1 as the controller reports them: +1 is right, and down
// (the stick pulled towards the player) for LeftY.
enum class GamepadAxis { LeftX, LeftY };
constexpr int gamepadAxisCount = static_cast<int>(GamepadAxis::LeftY) + 1;

// Names in replay scripts ("pad:South", "pad:LeftX"), one row per value in the enum's order.
inline constexpr const char* gamepadButtonNames[] = {"South", "East",   "West",     "North",    "Start",
                                                     "Back",  "DPadUp", "DPadDown", "DPadLeft", "DPadRight"};
inline constexpr const char* gamepadAxisNames[] = {"LeftX", "LeftY"};
static_assert(std::size(gamepadButtonNames) == gamepadButtonCount, "one name per GamepadButton");
static_assert(std::size(gamepadAxisNames) == gamepadAxisCount, "one name per GamepadAxis");
bool gamepadButtonFromName(std::string_view name, GamepadButton& button);
bool gamepadAxisFromName(std::string_view name, GamepadAxis& axis);

// Every connected controller taken together at one moment: a button is down when it is down
// on any of them, an axis is the one furthest from rest.
struct GamepadState {
    bool buttons[gamepadButtonCount] = {};
    float axes[gamepadAxisCount] = {};

    bool down(GamepadButton b) const { return buttons[static_cast<int>(b)]; }
    float axis(GamepadAxis a) const { return axes[static_cast<int>(a)]; }
};
// The controllers' state at this very moment; installed like the key-state source.
using GamepadStateSource = std::function<GamepadState()>;

// A stick axis closer to rest than this reads as 0 on the pad's d-pad (the stick's own values
// go through unchanged; the game applies the same dead zone to them).
constexpr float gamepadDeadZone = 0.2f;

// Keyboard, game controllers and mouse presented as one game pad. pollAll() reads every
// key's and controller's state at the moment of the call (the pad's buttons have no edge
// detection; the key edges below do) and publishes the mouse values the window has put into
// `pending` (the wheel's notches are then taken out of it). Values read through the accessors
// change only there. Polling is the program's
// job: the shell does not poll (the game polls at the top of prepare). A controller adds to
// the keyboard: its South button is Space (stroke), West and East are left Control (lever),
// Back is F1 (help); an arrow key held on an axis wins over the controller on that axis. The
// controller's d-pad and left stick (outside the dead zone, y turned so that up is +1 like
// the Up arrow) drive the d-pad; the left stick also drives both sticks. Start pauses in the
// window, not here.
class InputManager {
public:
    InputState pending;
    InputState current;
    // No source: every key reads as up.
    KeyStateSource keyDown;
    // No source: no controller.
    GamepadStateSource gamepad;

    void pollAll();

    const vec2f& leftStick() const { return current.leftStick; }
    const vec2f& rightStick() const { return current.rightStick; }
    const vec2f& dPad() const { return current.dPad; }
    bool buttonA() const { return current.buttonA; }
    bool buttonB() const { return current.buttonB; }
    bool buttonX() const { return current.buttonX; }
    bool buttonY() const { return current.buttonY; }
    bool buttonL1() const { return current.buttonL1; }
    bool buttonR1() const { return current.buttonR1; }
    bool buttonL3() const { return current.buttonL3; }
    bool buttonR3() const { return current.buttonR3; }
    bool mouseLeft() const { return current.mouseLeft; }
    bool mouseRight() const { return current.mouseRight; }
    const vec2f& mousePosition() const { return current.mousePosition; }
    float mouseWheel() const { return current.mouseWheel; }

    // Key edges next to the held state. The window records the key-down and key-up events it
    // pumps between two polls (recordKeyEvent; key repeats are not events here); pollAll()
    // combines them with the state it reads:
    //   keyHeld      down at the moment of the poll (what the pad's buttons show)
    //   keyPressed   went down since the previous poll, even if it is up again already
    //   keyReleased  went up since the previous poll, even if it is down again already
    // So a tap shorter than a frame reads as pressed and released in one poll, never lost.
    // Without window events (scripted sources) the edges come from the held state alone.
    void recordKeyEvent(InputKey key, bool down);
    bool keyHeld(InputKey key) const { return keyFlag(held, key); }
    bool keyPressed(InputKey key) const { return keyFlag(pressed, key); }
    bool keyReleased(InputKey key) const { return keyFlag(released, key); }

    // The mouse buttons the same way: the window (or a replay) records each press and release
    // it sees, which also sets the button in `pending`; a click between two polls reads as
    // pressed at the next one. Setting `pending` alone gives edges from the held state.
    void recordMouseButton(MouseButton button, bool down);
    bool mouseLeftPressed() const { return buttonPressed[0]; }
    bool mouseRightPressed() const { return buttonPressed[1]; }

private:
    bool held[inputKeyCount] = {};
    bool pressed[inputKeyCount] = {};
    bool released[inputKeyCount] = {};
    bool wentDown[inputKeyCount] = {};
    bool wentUp[inputKeyCount] = {};
    bool buttonHeld[2] = {};
    bool buttonPressed[2] = {};
    bool buttonWentDown[2] = {};

    static bool keyFlag(const bool (&flags)[inputKeyCount], InputKey key) {
        const int index = static_cast<int>(key);
        return index >= 0 && index < inputKeyCount && flags[index];
    }
    void publishKeyEdges();
    void publishMouse();
};

extern InputManager inputManager;
