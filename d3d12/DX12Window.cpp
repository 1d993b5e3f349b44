/*
 * Creates the game's Win32 window and routes its messages to the object that made it. create()
 * passes `this` as the creation parameter; StaticWndProc stores it in the window's user data at
 * WM_NCCREATE and forwards every later message to WndProc. WndProc first offers each message to
 * the shared input handler, and otherwise tracks `running` and posts the quit message.
 * processEvents drains the queue without blocking, and the destructor clears the user data so that
 * late messages go to DefWindowProcW instead of a destroyed object.
 */
#include "DX12Window.h"

#include "InputManager.h"
#include "Win32Window.h"
#include "Win32WindowInput.h"

DX12Window::~DX12Window() {
    if (hWnd) SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
}

bool DX12Window::create(int width, int height) {
    Win32WindowRequest request;
    request.instance = hInstance;
    request.className = className;
    request.procedure = StaticWndProc;
    // A null windowTitle falls back to the game's own title.
    request.title = windowTitle ? windowTitle : title;
    request.width = width;
    request.height = height;
    request.creator = this;
    hWnd = createWin32Window(request, windowRect);
    if (!hWnd) return false;
    ShowWindow(hWnd, SW_SHOW);
    UpdateWindow(hWnd);
    // Both mouse buttons start released once the window exists, whatever the messages during
    // creation recorded.
    inputManager.pending.mouseLeft = false;
    inputManager.pending.mouseRight = false;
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
    // A null mode puts back the display mode stored in the registry.
    ChangeDisplaySettingsW(nullptr, 0);
    ShowCursor(TRUE);
}

LRESULT CALLBACK DX12Window::StaticWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE comes before WM_CREATE; messages sent before it find a user data of 0 and go
    // straight to DefWindowProcW.
    if (message == WM_NCCREATE) {
        const CREATESTRUCTW* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    DX12Window* window = reinterpret_cast<DX12Window*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (window) return window->WndProc(hWnd, message, wParam, lParam);
    return DefWindowProcW(hWnd, message, wParam, lParam);
}

LRESULT DX12Window::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A message the input handler takes ends here with 0; all others go on to the switch and then
    // to DefWindowProcW.
    if (handleInputMessage(window, message, wParam, lParam, {eventHandler, active, mouseX, mouseY, requests}))
        return 0;
    switch (message) {
    case WM_CREATE:
        running = true;
        break;
    case WM_DESTROY:
    // Any of these ends the loop through `running`, and PostQuitMessage queues WM_QUIT for the
    // message pump.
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
