#include "InputManager.h"

InputManager inputManager;

namespace {
constexpr const char* keyNames[inputKeyCount] = {"space", "lctrl", "f1",    "f2", "f3",
                                                 "f4",    "left",  "right", "up", "down"};
}

const char* inputKeyName(InputKey key) {
    int index = static_cast<int>(key);
    return index >= 0 && index < inputKeyCount ? keyNames[index] : "?";
}

bool inputKeyFromName(std::string_view name, InputKey& key) {
    for (int i = 0; i < inputKeyCount; ++i) {
        if (name == keyNames[i]) {
            key = static_cast<InputKey>(i);
            return true;
        }
    }
    return false;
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
}
