#include <SDL.h>

#include <cstdlib>
#include <string>

#include "GLTestUtil.h"
#include "InputManager.h"
#include "../support/Prerequisite.h"

// Last: the X11 headers behind it define macros that clash with the test framework.
#include <SDL_syswm.h>

namespace {

// The key events the window has received (auto-repeats left out).
struct KeyEvents {
    int down = 0, up = 0, spaceDown = 0;
};

int countKeys(void* counts, SDL_Event* event) {
    KeyEvents& k = *static_cast<KeyEvents*>(counts);
    if (event->type == SDL_KEYDOWN && !event->key.repeat) {
        ++k.down;
        if (event->key.keysym.sym == SDLK_SPACE) ++k.spaceDown;
    } else if (event->type == SDL_KEYUP) {
        ++k.up;
    }
    return 0;
}

// Real key presses from the X server reach the pad through the window's keyboard source.
TEST(Window, ThePadReadsTheKeyboardHeldNow) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0)
        KELMAR_MISSING_PREREQUISITE("xdotool is not installed");
    inputManager.keyDown = nullptr;
    GLWindow window;
    ASSERT_TRUE(window.create(1280, 720, 32, false));
    ASSERT_TRUE(static_cast<bool>(inputManager.keyDown));

    // Other windows may share the display: give this one the keyboard explicitly.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window.window, &info));
    const std::string focus = "xdotool windowfocus --sync " + std::to_string(info.info.x11.window) + " ";

    // Sends the keys, waits until the window has received the presses and releases they make
    // (at most 5 s), then polls the pad.
    KeyEvents events;
    SDL_AddEventWatch(countKeys, &events);
    auto pollAfter = [&](const char* keys, int downs, int ups) {
        const KeyEvents before = events;
        std::system((focus + keys).c_str());
        for (const Uint32 start = SDL_GetTicks();
             (events.down - before.down < downs || events.up - before.up < ups) &&
             SDL_GetTicks() - start < 5000;
             SDL_Delay(1))
            window.processEvents();
        EXPECT_EQ(events.down - before.down, downs) << keys;
        EXPECT_EQ(events.up - before.up, ups) << keys;
        inputManager.pollAll();
    };
    pollAfter("keydown Up keydown Left keydown space", 3, 0);
    EXPECT_TRUE(inputManager.buttonA());
    EXPECT_EQ(inputManager.dPad().x, -1.0f);
    EXPECT_EQ(inputManager.dPad().y, 1.0f);
    pollAfter("keyup Up keyup Left keyup space", 0, 3);
    EXPECT_FALSE(inputManager.buttonA());
    EXPECT_EQ(inputManager.dPad().x, 0.0f);
    EXPECT_EQ(inputManager.dPad().y, 0.0f);

    // Pressed and released between two polls: the window receives the press, but the pad reads
    // the keys held at the poll, so it never sees it.
    const int spaceDowns = events.spaceDown;
    pollAfter("keydown space keyup space", 1, 1);
    EXPECT_EQ(events.spaceDown - spaceDowns, 1);
    EXPECT_FALSE(inputManager.buttonA());
    SDL_DelEventWatch(countKeys, &events);
}

} // namespace
