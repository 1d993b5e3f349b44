#include "DX12Window.h"

#include "Diagnostics.h"
#include "InputManager.h"
#include "Platform.h"
#include "Win32WindowInput.h"

bool DX12Window::create() {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(WNDCLASSEXW);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = StaticWndProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = hInstance;
    wc.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = nullptr;
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = className;
    wc.hIconSm = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_WINLOGO));

    windowRect = {0, 0, width, height};
    if (!RegisterClassExW(&wc)) return false;
    AdjustWindowRectEx(&windowRect, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_APPWINDOW | WS_EX_WINDOWEDGE);

    hWnd = CreateWindowExW(0, className, caption, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                           windowRect.right - windowRect.left, windowRect.bottom - windowRect.top, nullptr,
                           nullptr, hInstance, this);
    if (!hWnd) return false;
    hDC = GetDC(hWnd);
    ShowWindow(hWnd, SW_SHOW);
    UpdateWindow(hWnd);
    inputManager.pending.mouseLeft = false;
    return true;
}

void DX12Window::processEvents() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void DX12Window::restoreDisplay() {
    if (!fullscreen) return;
    ChangeDisplaySettingsW(nullptr, 0);
    ShowCursor(TRUE);
}

LRESULT CALLBACK DX12Window::StaticWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const CREATESTRUCTW* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    DX12Window* window = reinterpret_cast<DX12Window*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (window) return window->WndProc(hWnd, message, wParam, lParam);
    return DefWindowProcW(hWnd, message, wParam, lParam);
}

LRESULT DX12Window::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (handleInputMessage(window, message, wParam, lParam, {eventHandler, active, mouseX, mouseY, requests}))
        return 0;
    switch (message) {
    case WM_CREATE:
        running = true;
        break;
    case WM_DESTROY:
    case WM_CLOSE:
    case WM_QUIT:
        running = false;
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
