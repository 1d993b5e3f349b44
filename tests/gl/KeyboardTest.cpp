#include <SDL.h>

#include <cstdlib>
#include <string>

#include "GLTestUtil.h"
#include "InputManager.h"

// Last: the X11 headers behind it define macros that clash with the test framework.
#include <SDL_syswm.h>

namespace {

int countSpace(void* count, SDL_Event* event) {
    if (event->type == SDL_KEYDOWN && event->key.keysym.sym == SDLK_SPACE) ++*static_cast<int*>(count);
    return 0;
}

// Real key presses from the X server reach the pad through the window's keyboard source.
TEST(Window, ThePadReadsTheKeyboardHeldNow) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    inputManager.keyDown = nullptr;
    GLWindow window;
    ASSERT_TRUE(window.create(1280, 720, 32, false));
    ASSERT_TRUE(static_cast<bool>(inputManager.keyDown));

    // Other windows may share the display: give this one the keyboard explicitly.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window.window, &info));
    const std::string focus = "xdotool windowfocus --sync " + std::to_string(info.info.x11.window) + " ";

    auto pollAfter = [&](const char* keys) {
        std::system((focus + keys).c_str());
        for (int i = 0; i < 20; ++i) {
            SDL_Delay(10);
            window.processEvents();
        }
        inputManager.pollAll();
    };
    pollAfter("keydown Up keydown Left keydown space");
    EXPECT_TRUE(inputManager.buttonA());
    EXPECT_EQ(inputManager.dPad().x, -1.0f);
    EXPECT_EQ(inputManager.dPad().y, 1.0f);
    pollAfter("keyup Up keyup Left keyup space");
    EXPECT_FALSE(inputManager.buttonA());
    EXPECT_EQ(inputManager.dPad().x, 0.0f);
    EXPECT_EQ(inputManager.dPad().y, 0.0f);

    // Pressed and released between two polls: the window receives the press (the watch counts
    // it), but the pad reads the keys held at the poll, so it never sees it.
    int spacePresses = 0;
    SDL_AddEventWatch(countSpace, &spacePresses);
    pollAfter("keydown space keyup space");
    SDL_DelEventWatch(countSpace, &spacePresses);
    EXPECT_EQ(spacePresses, 1);
    EXPECT_FALSE(inputManager.buttonA());
}

} // namespace
