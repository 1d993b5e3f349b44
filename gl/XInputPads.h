// Shared with the Direct3D 12 edition: no OpenGL. Game controllers on Windows.
#pragma once

#include "InputManager.h"

// The controllers XInput sees (up to four), merged into one GamepadState, as the pad's
// controller source on both Windows editions. XInput comes from the system's xinput1_4.dll, or
// xinput9_1_0.dll where that is missing (Windows 7), loaded at run time; with neither the
// source is empty and the game is played with the keyboard. Controllers plugged in or pulled out
// while playing are found (an empty slot is asked again each second) and read only while the
// game's window is in front, as keys are.
GamepadStateSource xinputGamepads();
