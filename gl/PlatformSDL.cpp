// OpenGL edition only: needs SDL. The platform services on SDL2 (Linux).
#include "Platform.h"

#include <SDL.h>

#include <cstdio>

void showStartupError(const char* text) {
    std::fprintf(stderr, "An error occurred: %s\n", text);
    std::fflush(stderr);
    if (messageBoxesWanted())
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "An error occurred", text, nullptr);
}

FrameTimer platformFrameTimer() {
    FrameTimer timer;
    timer.frequency = static_cast<int64_t>(SDL_GetPerformanceFrequency());
    timer.counter = [] { return static_cast<int64_t>(SDL_GetPerformanceCounter()); };
    timer.sleep = [](unsigned milliseconds) { SDL_Delay(milliseconds); };
    return timer;
}

// The keyboard as SDL last saw it: the window pumps events at the top of every pass, so this
// is the state of the current frame, not a replay of buffered key events.
bool platformKeyDown(InputKey key) {
    static constexpr SDL_Scancode scancodes[inputKeyCount] = {
        SDL_SCANCODE_SPACE,  SDL_SCANCODE_LCTRL,  SDL_SCANCODE_F1,       SDL_SCANCODE_F2,
        SDL_SCANCODE_F3,     SDL_SCANCODE_F4,     SDL_SCANCODE_LEFT,     SDL_SCANCODE_RIGHT,
        SDL_SCANCODE_UP,     SDL_SCANCODE_DOWN,   SDL_SCANCODE_E,        SDL_SCANCODE_W,
        SDL_SCANCODE_A,      SDL_SCANCODE_S,      SDL_SCANCODE_D,        SDL_SCANCODE_R,
        SDL_SCANCODE_F,      SDL_SCANCODE_G,      SDL_SCANCODE_N,        SDL_SCANCODE_V,
        SDL_SCANCODE_P,      SDL_SCANCODE_Z,      SDL_SCANCODE_Y,        SDL_SCANCODE_TAB,
        SDL_SCANCODE_DELETE, SDL_SCANCODE_COMMA,  SDL_SCANCODE_PERIOD,   SDL_SCANCODE_EQUALS,
        SDL_SCANCODE_MINUS,  SDL_SCANCODE_PAGEUP, SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_1,
        SDL_SCANCODE_2,      SDL_SCANCODE_3,      SDL_SCANCODE_4,        SDL_SCANCODE_5,
        SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT, SDL_SCANCODE_RCTRL,    SDL_SCANCODE_F5};
    const int index = static_cast<int>(key);
    if (index < 0 || index >= inputKeyCount) return false;
    const Uint8* state = SDL_GetKeyboardState(nullptr);
    return state && state[scancodes[index]] != 0;
}
