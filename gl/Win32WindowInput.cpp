// Shared with the Direct3D 12 edition: no OpenGL. The input messages of both Win32 windows.
#include "Win32WindowInput.h"

#include <string>

#include "Diagnostics.h"
#include "InputManager.h"

namespace {

// Key-downs repeated while a key is held (bit 30: the key was already down) are not edges.
void recordKeyMessage(WPARAM key, LPARAM flags, bool down) {
    if (down && (flags & (1L << 30)) != 0) return;
    InputKey inputKey;
    if (platformMessageKey(key, flags, inputKey)) inputManager.recordKeyEvent(inputKey, down);
}

void updateMouse(HWND window, LPARAM lParam, Win32WindowInput& input) {
    RECT client;
    GetClientRect(window, &client);
    input.mouseX = static_cast<uint16_t>(LOWORD(lParam));
    input.mouseY = static_cast<uint16_t>(client.bottom + 1 - HIWORD(lParam));
    inputManager.pending.mousePosition =
        vec2f(static_cast<float>(input.mouseX), static_cast<float>(input.mouseY));
}

} // namespace

bool handleInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, Win32WindowInput input) {
    switch (message) {
    case WM_SIZE:
        if (input.eventHandler) input.eventHandler->onResize(LOWORD(lParam), HIWORD(lParam));
        return false;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (message == WM_KEYDOWN && wParam == VK_ESCAPE) input.active = !input.active;
        recordKeyMessage(wParam, lParam, true);
        return platformPlayerKey(window, message, wParam, lParam, input.requests);
    case WM_KEYUP:
    case WM_SYSKEYUP:
        recordKeyMessage(wParam, lParam, false);
        return false;
    case WM_SYSCHAR:
        // Alt+Enter switched full screen; the system would beep for a menu it does not find.
        return wParam == VK_RETURN;
    case WM_MOUSEMOVE:
        updateMouse(window, lParam, input);
        return false;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
        const bool left = message == WM_LBUTTONDOWN;
        SetCapture(window);
        updateMouse(window, lParam, input);
        inputManager.recordMouseButton(left ? MouseButton::Left : MouseButton::Right, true);
        if (left)
            diagnosticLine(DiagnosticStream::out,
                           std::to_string(static_cast<unsigned>(input.mouseX)) + " " +
                               std::to_string(static_cast<unsigned>(input.mouseY)),
                           DiagnosticFlush::yes);
        // The cursor stays inside the client area while a button is held.
        RECT client;
        GetClientRect(window, &client);
        POINT corners[2] = {{client.left, client.top}, {client.right + 1, client.bottom + 1}};
        ClientToScreen(window, &corners[0]);
        ClientToScreen(window, &corners[1]);
        RECT clip = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
        ClipCursor(&clip);
        return false;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        updateMouse(window, lParam, input);
        inputManager.recordMouseButton(message == WM_LBUTTONUP ? MouseButton::Left : MouseButton::Right,
                                       false);
        // Held while the other button still is (a look with the right button during a drag).
        if (inputManager.pending.mouseLeft || inputManager.pending.mouseRight) return false;
        ClipCursor(nullptr);
        ReleaseCapture();
        return false;
    case WM_MOUSEWHEEL:
        // WHEEL_DELTA (120) per notch; finer wheels send parts of one.
        inputManager.pending.mouseWheel +=
            static_cast<float>(GET_WHEEL_DELTA_WPARAM(wParam)) / static_cast<float>(WHEEL_DELTA);
        return true;
    default:
        return false;
    }
}
