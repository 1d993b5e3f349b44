// Shared with the Direct3D 12 edition: no OpenGL.
#include "InputManager.h"

InputManager inputManager;

const char* inputKeyName(InputKey key) {
    int index = static_cast<int>(key);
    return index >= 0 && index < inputKeyCount ? inputKeyNames[index].name : "?";
}

namespace {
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

void InputManager::pollAll() {
    auto down = [this](InputKey key) { return keyDown && keyDown(key); };

    current.buttonA = down(InputKey::Space);
    current.buttonB = down(InputKey::LeftControl);
    current.buttonL1 = down(InputKey::F1);
    current.buttonR1 = down(InputKey::F2);
    current.buttonL3 = down(InputKey::F3);
    current.buttonR3 = down(InputKey::F4);

    // One value on all three vectors; Left wins over Right and Up over Down.
    float x = down(InputKey::Left) ? -1.0f : (down(InputKey::Right) ? 1.0f : 0.0f);
    float y = down(InputKey::Up) ? 1.0f : (down(InputKey::Down) ? -1.0f : 0.0f);
    current.dPad = vec2f(x, y);
    current.leftStick = vec2f(x, y);
    current.rightStick = vec2f(x, y);

    current.mouseLeft = pending.mouseLeft;
    current.mousePosition = pending.mousePosition;

    publishKeyEdges();
}

void InputManager::recordKeyEvent(InputKey key, bool down) {
    const int index = static_cast<int>(key);
    if (index < 0 || index >= inputKeyCount) return;
    (down ? wentDown : wentUp)[index] = true;
}

void InputManager::publishKeyEdges() {
    for (int i = 0; i < inputKeyCount; ++i) {
        const bool now = keyDown && keyDown(static_cast<InputKey>(i));
        pressed[i] = wentDown[i] || (now && !held[i]);
        released[i] = wentUp[i] || (!now && held[i]);
        held[i] = now;
        wentDown[i] = false;
        wentUp[i] = false;
    }
}
