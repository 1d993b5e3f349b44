// Shared with the Direct3D 12 edition (Windows only): the messages both Win32 windows handle alike.
#pragma once

#include <windows.h>

#include <cstdint>

#include "ClientWindowEventHandler.h"
#include "Platform.h"

// What a Win32 window keeps of the player's input, held by the window (GLWindow, DX12Window)
// and lent to handleInputMessage for one message.
struct Win32WindowInput {
    ClientWindowEventHandler* eventHandler;
    bool& active;
    uint16_t& mouseX;
    uint16_t& mouseY;
    PlayerRequests& requests;
};

// Size changes go to the handler's onResize in client pixels; Escape key-downs (repeats
// included) toggle `active`; key-downs and key-ups reach the input manager's key edges (repeats
// left out); F12, M, F11 and Alt+Enter are the player's keys; the mouse goes into the pending
// input state with y counted upwards from the bottom edge (client height + 1 at the top row),
// its left and right buttons through the input manager's button edges, its wheel in notches,
// and while a button is held the window captures it and keeps the cursor inside the client
// area. True when the message is dealt with and the window procedure returns 0; false
// when it goes on to the default procedure.
bool handleInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, Win32WindowInput input);
