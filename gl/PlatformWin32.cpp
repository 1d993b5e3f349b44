// Shared with the Direct3D 12 edition: no OpenGL. The platform services on Win32.
#include "Platform.h"

#include <windows.h>

#include <cstdio>

void showStartupError(const char* text) {
    if (MessageBoxA(nullptr, text, "An error occurred", MB_ICONERROR) == 0) {
        std::fprintf(stderr, "An error occurred: %s\n", text);
        std::fflush(stderr);
    }
}

FrameTimer platformFrameTimer() {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    FrameTimer timer;
    timer.frequency = frequency.QuadPart;
    timer.counter = [] {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        return static_cast<int64_t>(now.QuadPart);
    };
    timer.sleep = [](unsigned milliseconds) { Sleep(milliseconds); };
    return timer;
}

// The high bit of the asynchronous key state: down at this moment.
bool platformKeyDown(InputKey key) {
    static constexpr int virtualKeys[inputKeyCount] = {VK_SPACE, VK_LCONTROL, VK_F1,    VK_F2, VK_F3,
                                                       VK_F4,    VK_LEFT,     VK_RIGHT, VK_UP, VK_DOWN};
    const int index = static_cast<int>(key);
    if (index < 0 || index >= inputKeyCount) return false;
    return (GetAsyncKeyState(virtualKeys[index]) & 0x8000) != 0;
}

namespace {
// The framed window's style and place, kept while it is borderless (one window per program).
struct FramedWindow {
    bool borderless = false;
    LONG_PTR style = 0;
    RECT rect = {0, 0, 0, 0};
} framed;

// Borderless full screen is a popup covering its monitor; leaving it restores the frame, size
// and place. The size change reaches the window as WM_SIZE.
void toggleBorderless(HWND window) {
    if (!framed.borderless) {
        MONITORINFO monitor = {};
        monitor.cbSize = sizeof(monitor);
        if (!GetWindowRect(window, &framed.rect) ||
            !GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor))
            return;
        framed.style = GetWindowLongPtrA(window, GWL_STYLE);
        SetWindowLongPtrA(window, GWL_STYLE,
                          (framed.style & ~static_cast<LONG_PTR>(WS_OVERLAPPEDWINDOW)) | WS_POPUP);
        const RECT& r = monitor.rcMonitor;
        SetWindowPos(window, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
        framed.borderless = true;
    } else {
        SetWindowLongPtrA(window, GWL_STYLE, framed.style);
        const RECT& r = framed.rect;
        SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_FRAMECHANGED | SWP_NOOWNERZORDER | SWP_NOZORDER);
        framed.borderless = false;
    }
}
} // namespace

bool platformPlayerKey(HWND window, UINT message, WPARAM key, LPARAM flags, PlayerRequests& requests) {
    if (message != WM_KEYDOWN && message != WM_SYSKEYDOWN) return false;
    // Bit 30: the key was already down (an auto-repeat); bit 29: Alt is held.
    if ((flags & (1L << 30)) != 0) return false;
    const bool alt = (flags & (1L << 29)) != 0;
    if (key == VK_F11 || (key == VK_RETURN && alt)) {
        toggleBorderless(window);
        return true;
    }
    if (key == VK_F12) {
        requests.screenshot = true;
        return true;
    }
    if (key == 'M' && !alt) {
        requests.mute = true;
        return true;
    }
    return false;
}
