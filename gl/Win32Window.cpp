// Shared with the Direct3D 12 edition: no OpenGL. Registering and creating a Win32 window.
#include "Win32Window.h"

#include <string>

#include "WideText.h"

HWND createWin32Window(const Win32WindowRequest& request, RECT& windowRect) {
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(WNDCLASSEXW);
    windowClass.style = CS_HREDRAW | CS_VREDRAW | request.classStyle;
    windowClass.lpfnWndProc = request.procedure;
    windowClass.hInstance = request.instance;
    // The game's icon when the program carries it (kelmar_windows_icon), else the system's.
    windowClass.hIcon = LoadIconW(request.instance, MAKEINTRESOURCEW(1));
    if (!windowClass.hIcon)
        windowClass.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = request.className;
    windowClass.hIconSm = windowClass.hIcon;
    // A program may open its window again: the class stays registered until it ends.
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;

    windowRect = {0, 0, request.width, request.height};
    AdjustWindowRectEx(&windowRect, request.style, FALSE, request.extendedStyle);
    // A wide-character class and title: the window keeps every character of the UTF-8 title.
    return CreateWindowExW(0, request.className, widen(request.title ? request.title : "").c_str(),
                           request.style | request.extraStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                           windowRect.right - windowRect.left, windowRect.bottom - windowRect.top, nullptr,
                           nullptr, request.instance, request.creator);
}
