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
