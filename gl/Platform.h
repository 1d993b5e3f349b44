// Shared with the Direct3D 12 edition: no OpenGL.
#pragma once

#include <cstdlib>

#include "FrameTimer.h"
#include "InputManager.h"

// The few things every program asks of the operating system besides its window, with one
// implementation per platform: SDL on Linux (PlatformSDL.cpp), Win32 on Windows
// (PlatformWin32.cpp, shared by the OpenGL and the Direct3D 12 editions).

// The line "An error occurred: TEXT" on standard error (for logs and the tests), then a modal
// notice with that caption (MessageBoxW with MB_ICONERROR on Windows) unless messageBoxesWanted
// says no or no notice can be shown.
void showStartupError(const char* text);

// False when KELMAR_NO_MESSAGE_BOX is set to anything but "" or "0": scripted runs and tests
// then read the error from standard error instead of waiting on a box nobody closes.
inline bool messageBoxesWanted() {
    const char* value = std::getenv("KELMAR_NO_MESSAGE_BOX");
    return value == nullptr || value[0] == '\0' || (value[0] == '0' && value[1] == '\0');
}

// The frame limiter on the platform's high-resolution counter and millisecond sleep
// (QueryPerformanceCounter and Sleep on Windows).
FrameTimer platformFrameTimer();

// Whether a key is down at this moment, from the platform's keyboard state
// (GetAsyncKeyState on Windows, and only while the game's window is in front): the key-state
// source the windows install.
bool platformKeyDown(InputKey key);

// Game controllers have no call here: the SDL window opens them as they are plugged in and
// installs them as the input manager's controller source (glwindow.cpp, Gamepads.cpp); the
// Windows editions install XInput's (XInputPads.h).

// What the player asks of the program beside playing, set by the window's key handling (F12,
// M) and carried out by the shell at the end of the pass. The window itself switches full
// screen (F11, Alt+Enter): nothing else needs to know.
struct PlayerRequests {
    bool screenshot = false;
    bool mute = false;
};

#ifdef _WIN32
#include <windows.h>

// The player's keys in a window procedure's WM_KEYDOWN or WM_SYSKEYDOWN (auto-repeats left
// out): F12 and M become requests, F11 and Alt+Enter switch `window` between its framed size
// and borderless full screen on its monitor. True when the message was one of them.
bool platformPlayerKey(HWND window, UINT message, WPARAM key, LPARAM flags, PlayerRequests& requests);

// The game programs are GUI programs, so no console window opens beside the game. Started
// from a console, their output lines go to it (AttachConsole to the parent's); standard output
// and error that are already redirected (a file, a pipe) stay as they are.
void attachParentConsole();

// Whether a window of this thread (the game's) is in front: keys and controllers count only then,
// since the desktop's keyboard state also holds what is typed into other programs.
bool gameWindowInFront();

// The InputKey of a key message's virtual key and flags (WM_KEYDOWN, WM_KEYUP and their WM_SYS
// forms), mapped as platformKeyDown reads them (left Control only); false for any other key.
bool platformMessageKey(WPARAM key, LPARAM flags, InputKey& inputKey);
#endif
