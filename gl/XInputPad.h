// Shared with the Direct3D 12 edition: no OpenGL. A controller's reading as XInput gives it,
// turned into the pad's GamepadState; no Windows header, so it is built and tested everywhere.
#pragma once

#include <cstdint>

#include "InputManager.h"

// The part of XINPUT_GAMEPAD the pad reads, with its bit values: the buttons' bit set and the
// left stick (-32768 to 32767, y positive up).
struct XInputReading {
    static constexpr uint16_t dPadUp = 0x0001, dPadDown = 0x0002, dPadLeft = 0x0004, dPadRight = 0x0008,
                              start = 0x0010, back = 0x0020, a = 0x1000, b = 0x2000, x = 0x4000, y = 0x8000;
    uint16_t buttons = 0;
    int16_t thumbLX = 0;
    int16_t thumbLY = 0;
};

// Adds one controller to `state` as SDL's controllers are merged: a button is down when it is
// down on any of them, an axis is the one furthest from rest. A, B, X and Y are South, East,
// West and North, as SDL names an Xbox pad's; the stick's y is turned so that +1 is down, as
// SDL reports it.
void addXInputReading(const XInputReading& reading, GamepadState& state);
