// Shared with the Direct3D 12 edition (Windows only): the window-class registration and window
// creation both Win32 windows (GLWindow, DX12Window) share.
#pragma once

#include <windows.h>

// A wide-character window of one of the program's classes, sized by its client area.
struct Win32WindowRequest {
    HINSTANCE instance = nullptr;
    const wchar_t* className = nullptr;
    WNDPROC procedure = nullptr;
    // Class styles beside CS_HREDRAW | CS_VREDRAW (the OpenGL window asks for CS_OWNDC).
    UINT classStyle = 0;
    // The frame the client size is enlarged by (AdjustWindowRectEx, no menu).
    DWORD style = WS_OVERLAPPEDWINDOW;
    DWORD extendedStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
    // Further style bits of the window that do not change its frame (clip bits).
    DWORD extraStyle = 0;
    // UTF-8.
    const char* title = "";
    int width = 0;
    int height = 0;
    // The creation parameter the window procedure finds in WM_NCCREATE and WM_CREATE.
    void* creator = nullptr;
};

// Registers the class (once: a later window of the same class finds it registered) with the
// system's application icon, arrow cursor and Windows-logo small icon, no background brush and no
// menu, and creates the window at the default place, not yet shown. `windowRect` becomes
// (0, 0, width, height) enlarged to the outer size. The window procedure has seen the creation
// messages when this returns. Null when the class cannot be registered or the window not created.
HWND createWin32Window(const Win32WindowRequest& request, RECT& windowRect);
