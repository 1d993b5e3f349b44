// Shared with the Direct3D 12 edition: no OpenGL. Game controllers on Windows through XInput.
#include "XInputPads.h"

#include <windows.h>

#include <xinput.h>

#include <memory>

#include "Platform.h"
#include "XInputPad.h"

namespace {

using GetStateFunction = DWORD(WINAPI*)(DWORD, XINPUT_STATE*);

GetStateFunction loadXInput() {
    for (const wchar_t* dll : {L"xinput1_4.dll", L"xinput9_1_0.dll"}) {
        HMODULE module = LoadLibraryW(dll);
        if (!module) continue;
        if (auto getState = reinterpret_cast<GetStateFunction>(
                reinterpret_cast<void*>(GetProcAddress(module, "XInputGetState"))))
            return getState;
    }
    return nullptr;
}

// Asking XInput about an empty slot is slow on some systems: it is asked again only after this.
constexpr ULONGLONG emptySlotPause = 1000;

} // namespace

GamepadStateSource xinputGamepads() {
    const GetStateFunction getState = loadXInput();
    if (!getState) return {};
    auto askAgainAt = std::make_shared<ULONGLONG[]>(XUSER_MAX_COUNT);
    return [getState, askAgainAt] {
        GamepadState state;
        if (!gameWindowInFront()) return state;
        const ULONGLONG now = GetTickCount64();
        for (DWORD user = 0; user < XUSER_MAX_COUNT; ++user) {
            if (now < askAgainAt[user]) continue;
            XINPUT_STATE reading = {};
            if (getState(user, &reading) != ERROR_SUCCESS) {
                askAgainAt[user] = now + emptySlotPause;
                continue;
            }
            XInputReading pad;
            pad.buttons = reading.Gamepad.wButtons;
            pad.thumbLX = reading.Gamepad.sThumbLX;
            pad.thumbLY = reading.Gamepad.sThumbLY;
            addXInputReading(pad, state);
        }
        return state;
    };
}
