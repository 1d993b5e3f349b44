// Shared with the Direct3D 12 edition: no OpenGL.
#include "InputManager.h"

// Presents keyboard, controller and mouse as the single virtual pad held in the global
// inputManager, and maps key, button and axis names to their enums by searching the header's name
// tables. pollAll reads the key and controller sources into current, then publishMouse copies the
// window's pending mouse values and publishKeyEdges turns recorded events into pressed and
// released flags. Events recorded between polls are consumed and cleared at the next poll.
InputManager inputManager;

const char* inputKeyName(InputKey key) {
    int index = static_cast<int>(key);
    // A cast value outside the enum gives "?" instead of reading past the table.
    return index >= 0 && index < inputKeyCount ? inputKeyNames[index].name : "?";
}

namespace {
// The member pointer picks which spelling column to compare, so one exact, case-sensitive loop
// serves both lookups; on no match key is left untouched.
bool findKey(std::string_view name, const char* InputKeyNames::*spelling, InputKey& key) {
    for (const InputKeyNames& row : inputKeyNames) {
        if (name == row.*spelling) {
            key = row.key;
            return true;
        }
    }
    return false;
}
} // namespace

bool inputKeyFromName(std::string_view name, InputKey& key) {
    return findKey(name, &InputKeyNames::name, key);
}

bool inputKeyFromScriptName(std::string_view name, InputKey& key) {
    return findKey(name, &InputKeyNames::scriptName, key);
}

namespace {
template <class Enum, size_t count>
bool findName(std::string_view name, const char* const (&names)[count], Enum& value) {
    for (size_t i = 0; i < count; ++i) {
        if (name == names[i]) {
            value = static_cast<Enum>(i);
            return true;
        }
    }
    return false;
}

float withoutDeadZone(float v) {
    // Strict bounds: 0.19 reads as 0, while 0.2 itself passes.
    return v > -gamepadDeadZone && v < gamepadDeadZone ? 0.0f : v;
}
} // namespace

bool gamepadButtonFromName(std::string_view name, GamepadButton& button) {
    return findName(name, gamepadButtonNames, button);
}

bool gamepadAxisFromName(std::string_view name, GamepadAxis& axis) {
    return findName(name, gamepadAxisNames, axis);
}

void InputManager::pollAll() {
    // A missing key source reads every key as up rather than calling an empty std::function.
    auto down = [this](InputKey key) { return keyDown && keyDown(key); };
    const GamepadState pad = gamepad ? gamepad() : GamepadState();
    using B = GamepadButton;

    current.buttonA = down(InputKey::Space) || pad.down(B::South);
    current.buttonB = down(InputKey::LeftControl) || pad.down(B::West) || pad.down(B::East);
    current.buttonL1 = down(InputKey::F1) || pad.down(B::Back);
    current.buttonR1 = down(InputKey::F2);
    current.buttonL3 = down(InputKey::F3);
    current.buttonR3 = down(InputKey::F4);

    // The keys give one value on all three vectors; Left wins over Right and Up over Down.
    float x = down(InputKey::Left) ? -1.0f : (down(InputKey::Right) ? 1.0f : 0.0f);
    float y = down(InputKey::Up) ? 1.0f : (down(InputKey::Down) ? -1.0f : 0.0f);
    current.dPad = vec2f(x, y);
    current.leftStick = vec2f(x, y);
    current.rightStick = vec2f(x, y);
    if (!gamepad) return publishMouse();

    // A controller fills the axes the keys leave at rest: its d-pad, else its stick.
    const float stickX = pad.axis(GamepadAxis::LeftX), stickY = -pad.axis(GamepadAxis::LeftY);
    const float padX =
        pad.down(B::DPadLeft) ? -1.0f : (pad.down(B::DPadRight) ? 1.0f : withoutDeadZone(stickX));
    const float padY = pad.down(B::DPadUp) ? 1.0f : (pad.down(B::DPadDown) ? -1.0f : withoutDeadZone(stickY));
    // Only an axis the arrow keys left at 0 takes the controller; the sticks get the raw value,
    // while the d-pad prefers the controller's d-pad buttons.
    if (x == 0) {
        current.dPad.x = padX;
        current.leftStick.x = current.rightStick.x = stickX;
    }
    if (y == 0) {
        current.dPad.y = padY;
        current.leftStick.y = current.rightStick.y = stickY;
    }
    publishMouse();
}

void InputManager::publishMouse() {
    current.mouseLeft = pending.mouseLeft;
    current.mouseRight = pending.mouseRight;
    current.mousePosition = pending.mousePosition;
    current.mouseWheel = pending.mouseWheel;
    // Each poll reports only the notches turned since the previous one.
    pending.mouseWheel = 0;
    const bool now[2] = {pending.mouseLeft, pending.mouseRight};
    for (int b = 0; b < 2; ++b) {
        // A click pressed and released between polls still reads as pressed through
        // buttonWentDown.
        buttonPressed[b] = buttonWentDown[b] || (now[b] && !buttonHeld[b]);
        buttonHeld[b] = now[b];
        buttonWentDown[b] = false;
    }

    publishKeyEdges();
}

void InputManager::recordMouseButton(MouseButton button, bool down) {
    const int b = button == MouseButton::Left ? 0 : 1;
    (b == 0 ? pending.mouseLeft : pending.mouseRight) = down;
    if (down) buttonWentDown[b] = true;
}

void InputManager::recordKeyEvent(InputKey key, bool down) {
    const int index = static_cast<int>(key);
    if (index < 0 || index >= inputKeyCount) return;
    (down ? wentDown : wentUp)[index] = true;
}

void InputManager::publishKeyEdges() {
    for (int i = 0; i < inputKeyCount; ++i) {
        const bool now = keyDown && keyDown(static_cast<InputKey>(i));
        // A key going down and up between polls sets both wentDown and wentUp, so it reads as
        // pressed and released in that one poll.
        pressed[i] = wentDown[i] || (now && !held[i]);
        released[i] = wentUp[i] || (!now && held[i]);
        held[i] = now;
        wentDown[i] = false;
        wentUp[i] = false;
    }
}
