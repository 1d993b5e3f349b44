// Shared with the Direct3D 12 edition: no OpenGL. The platform services on Win32.
#include "Platform.h"

#include <windows.h>

#include <cstdio>

#include "WideText.h"

void showStartupError(const char* text) {
    std::fprintf(stderr, "An error occurred: %s\n", text);
    std::fflush(stderr);
    // The text is UTF-8 (a data folder's path may hold any character).
    if (messageBoxesWanted()) MessageBoxW(nullptr, widen(text).c_str(), L"An error occurred", MB_ICONERROR);
}

namespace {
// A handle the program was given: a file, a pipe or a console, not the empty one a GUI program
// starts with.
bool givenHandle(DWORD which) {
    HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}
} // namespace

void attachParentConsole() {
    const bool outGiven = givenHandle(STD_OUTPUT_HANDLE);
    const bool errGiven = givenHandle(STD_ERROR_HANDLE);
    if ((outGiven && errGiven) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (!outGiven && std::freopen("CONOUT$", "w", stdout)) std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (!errGiven && std::freopen("CONOUT$", "w", stderr)) std::setvbuf(stderr, nullptr, _IONBF, 0);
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

namespace {
// The virtual key of each InputKey, in the order of the enum.
constexpr int virtualKeys[inputKeyCount] = {
    VK_SPACE,  VK_LCONTROL,  VK_F1,         VK_F2,       VK_F3,        VK_F4,     VK_LEFT,     VK_RIGHT,
    VK_UP,     VK_DOWN,      'E',           'W',         'A',          'S',       'D',         'R',
    'F',       'G',          'N',           'V',         'P',          'Z',       'Y',         VK_TAB,
    VK_DELETE, VK_OEM_COMMA, VK_OEM_PERIOD, VK_OEM_PLUS, VK_OEM_MINUS, VK_PRIOR,  VK_NEXT,     '1',
    '2',       '3',          '4',           '5',         VK_LSHIFT,    VK_RSHIFT, VK_RCONTROL, VK_F5};
} // namespace

bool gameWindowInFront() {
    const HWND front = GetForegroundWindow();
    return front && GetWindowThreadProcessId(front, nullptr) == GetCurrentThreadId();
}

// The high bit of the asynchronous key state: down at this moment. That state is the whole
// desktop's, so keys typed into another program count only while a window of this thread (the
// game's) is in front.
bool platformKeyDown(InputKey key) {
    const int index = static_cast<int>(key);
    if (index < 0 || index >= inputKeyCount) return false;
    if (!gameWindowInFront()) return false;
    return (GetAsyncKeyState(virtualKeys[index]) & 0x8000) != 0;
}

bool platformMessageKey(WPARAM key, LPARAM flags, InputKey& inputKey) {
    // Key messages name both Control keys VK_CONTROL; the right one carries the extended-key
    // flag (bit 24).
    if (key == VK_CONTROL) key = (flags & (1L << 24)) != 0 ? VK_RCONTROL : VK_LCONTROL;
    // Both Shift keys are VK_SHIFT too; their scan codes tell them apart.
    if (key == VK_SHIFT) key = MapVirtualKeyW((flags >> 16) & 0xff, MAPVK_VSC_TO_VK_EX);
    for (int i = 0; i < inputKeyCount; ++i)
        if (static_cast<WPARAM>(virtualKeys[i]) == key) {
            inputKey = static_cast<InputKey>(i);
            return true;
        }
    return false;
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
