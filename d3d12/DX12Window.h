#pragma once

#include <windows.h>

#include <cstdint>

#include "ClientWindowEventHandler.h"
#include "Platform.h"

// The window of kelmardx: a plain wide-character Win32 window that owns no rendering context
// (the renderer makes its swap chain on hWnd), of the client size and title create() is given
// (the game's: 1280 x 720, "DX12 Orlen"). Messages are pumped by the entry point; the handler
// below keeps `running`, `active`, the size notifications and the mouse as the OpenGL
// edition's window does.
class DX12Window {
public:
    static constexpr const wchar_t* className = L"DX12WindowClass";
    static constexpr const char* title = "DX12 Orlen";
    // The title create() gives the window (UTF-8, any characters); the game's by default.
    const char* windowTitle = title;

    bool active = true;
    HWND hWnd = nullptr;
    ClientWindowEventHandler* eventHandler = nullptr;
    bool running = false;
    // Nothing sets it (no display-mode change: F11 and Alt+Enter make the window a borderless
    // popup over its monitor instead); the exit paths still restore the desktop.
    bool fullscreen = false;
    // The requested client rectangle, enlarged in place to the outer window size.
    RECT windowRect = {0, 0, 0, 0};
    HINSTANCE hInstance = nullptr;
    uint16_t mouseX = 0;
    uint16_t mouseY = 0;
    // F12 and M, for the shell to carry out (F11 and Alt+Enter switch full screen in place).
    PlayerRequests requests;

    explicit DX12Window(HINSTANCE instance) : hInstance(instance) {}
    // The window itself is left to the system (as the OpenGL edition's), but no message may
    // reach this object once it is gone.
    ~DX12Window();
    DX12Window(const DX12Window&) = delete;
    DX12Window& operator=(const DX12Window&) = delete;

    // Registers the class (a program may open the window again) and creates and shows the
    // window with a client area of width x height. False when either fails.
    bool create(int width = 1280, int height = 720);
    // Takes every queued message without waiting.
    void processEvents();
    // Leaves full screen if it was ever entered.
    void restoreDisplay();

    static LRESULT CALLBACK StaticWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
};
