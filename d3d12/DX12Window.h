#pragma once

#include <windows.h>

#include <cstdint>

#include "ClientWindowEventHandler.h"
#include "Platform.h"

// The window of kelmardx: a plain wide-character Win32 window of 1280 x 720 client pixels that
// owns no rendering context (the renderer makes its swap chain on hWnd). Messages are pumped by
// the entry point; the handler below keeps `running`, `active`, the size notifications and the
// mouse as the OpenGL edition's window does.
class DX12Window {
public:
    static constexpr int width = 1280;
    static constexpr int height = 720;
    static constexpr const wchar_t* className = L"DX12WindowClass";
    static constexpr const wchar_t* caption = L"DX12 Orlen";

    bool active = true;
    HWND hWnd = nullptr;
    ClientWindowEventHandler* eventHandler = nullptr;
    bool running = false;
    // Nothing sets it (no display-mode change: F11 and Alt+Enter make the window a borderless
    // popup over its monitor instead); the exit paths still restore the desktop.
    bool fullscreen = false;
    HDC hDC = nullptr;
    RECT windowRect = {0, 0, 0, 0};
    HINSTANCE hInstance = nullptr;
    uint16_t mouseX = 0;
    uint16_t mouseY = 0;
    // F12 and M, for the shell to carry out (F11 and Alt+Enter switch full screen in place).
    PlayerRequests requests;

    explicit DX12Window(HINSTANCE instance) : hInstance(instance) {}

    // Registers the class and creates and shows the window. False when either fails.
    bool create();
    // Takes every queued message without waiting.
    void processEvents();
    // Leaves full screen if it was ever entered.
    void restoreDisplay();

    static LRESULT CALLBACK StaticWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
};
