// Shared with the Direct3D 12 edition: no OpenGL.
#pragma once

#include "FrameTimer.h"
#include "InputManager.h"

// The few things every program asks of the operating system besides its window, with one
// implementation per platform: SDL on Linux (PlatformSDL.cpp), Win32 on Windows
// (PlatformWin32.cpp, shared by the OpenGL and the Direct3D 12 editions).

// Modal error notice captioned "An error occurred" (MessageBoxA with MB_ICONERROR on Windows);
// a line on standard error when no notice can be shown.
void showStartupError(const char* text);

// The frame limiter on the platform's high-resolution counter and millisecond sleep
// (QueryPerformanceCounter and Sleep on Windows).
FrameTimer platformFrameTimer();

// Whether a key is down at this moment, from the platform's keyboard state
// (GetAsyncKeyState on Windows): the key-state source the windows install.
bool platformKeyDown(InputKey key);
