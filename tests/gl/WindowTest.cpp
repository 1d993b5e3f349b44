/*
 * Drives a real GLWindow through SDL's event queue and checks what each event leaves behind. The
 * checks cover the window's own fields (active, running, borderless, requests), the global
 * inputManager's pending and polled state, the cursor confinement and full-screen flags SDL
 * reports, and the sizes passed to a ClientWindowEventHandler. Events are built zeroed by small
 * helpers and handed over by deliver, which queues one event and pumps once, so each expectation
 * sees the effect of that event alone. The inputManager is shared by all tests, so tests that read
 * key or button edges call pollAll first to start from a known state.
 */
#include <SDL.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "ClientWindowEventHandler.h"
#include "GLTestUtil.h"
#include "InputManager.h"

namespace {

// Records every size passed to onResize, in arrival order; the constructor stores this object in
// the inherited app.
struct Sizes : ClientWindowEventHandler {
    std::vector<std::pair<int, int>> seen;
    Sizes() { app = this; }
    void onResize(int w, int h) { seen.emplace_back(w, h); }
};

// The event is zeroed first so fields not set here, such as the modifier keys, read as none; the
// scancode is derived from the keycode so either field names the same key.
SDL_Event keyDown(SDL_Keycode key, bool repeat) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    return e;
}

// Built from a non-repeat key-down so keycode and scancode already match; only the type and state
// are turned into a release.
SDL_Event keyUp(SDL_Keycode key) {
    SDL_Event e = keyDown(key, false);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    return e;
}

// SDL_PushEvent copies the event, so a local taken by value is enough; the single processEvents
// call drains it before the caller checks anything.
void deliver(GLWindow& window, SDL_Event event) {
    SDL_PushEvent(&event);
    window.processEvents();
}

TEST(Window, EscapeKeyDownsToggleActiveRepeatsIncluded) {
    GLWindow window;
    ASSERT_TRUE(window.create(1280, 720, 32, false));
    struct Step {
        SDL_Event event;
        bool active;
    };
    // Each row is an event and the value of active expected right after it. Escape key-downs
    // toggle active whether or not they are repeats, while releases and other keys leave it.
    // Starting from true, the Escape downs in rows 1, 3, 4 and 5 give false, true, false, true,
    // and every other row keeps the last value.
    const Step steps[] = {
        {keyDown(SDLK_ESCAPE, false), false}, {keyUp(SDLK_ESCAPE), false},
        {keyDown(SDLK_ESCAPE, false), true},  {keyDown(SDLK_ESCAPE, true), false},
        {keyDown(SDLK_ESCAPE, true), true},   {keyDown(SDLK_SPACE, false), true},
        {keyDown(SDLK_F4, true), true},       {keyUp(SDLK_ESCAPE), true},
    };
    // A freshly created window starts active, which the first toggle to false depends on.
    EXPECT_TRUE(window.active);
    int step = 0;
    for (const Step& s : steps) {
        deliver(window, s.event);
        EXPECT_EQ(window.active, s.active) << "step " << step++;
    }
}

// The pump records the pad's key events for the input manager: a tap between two polls (the
// keyboard state reads up again at the poll) is still pressed and released.
TEST(Window, AKeyTapBetweenTwoPollsReachesTheKeyEdges) {
    GLWindow window;
    ASSERT_TRUE(window.create(1280, 720, 32, false));
    inputManager.pollAll();
    deliver(window, keyDown(SDLK_SPACE, false));
    // The repeated key-down between press and release must not add a second press or leave the key
    // held.
    deliver(window, keyDown(SDLK_SPACE, true));
    deliver(window, keyUp(SDLK_SPACE));
    // This poll takes in the whole tap at once: both edges set, held clear, and an untouched key
    // such as Left shows no edge.
    inputManager.pollAll();
    EXPECT_TRUE(inputManager.keyPressed(InputKey::Space));
    EXPECT_TRUE(inputManager.keyReleased(InputKey::Space));
    EXPECT_FALSE(inputManager.keyHeld(InputKey::Space));
    EXPECT_FALSE(inputManager.keyPressed(InputKey::Left));
    // A further poll with no new events clears the edges again.
    inputManager.pollAll();
    EXPECT_FALSE(inputManager.keyPressed(InputKey::Space));
}

TEST(Window, SizeChangesReachTheHandlerInClientPixels) {
    Sizes sizes;
    GLWindow window;
    // The handler is attached before create so the size reported during creation is recorded too.
    window.attachClientWindowEventHandler(&sizes);
    ASSERT_TRUE(window.create(1280, 720, 32, false));
    ASSERT_FALSE(sizes.seen.empty()) << "the first size arrives while the window is created";
    EXPECT_EQ(sizes.seen.front(), std::make_pair(1280, 720));

    sizes.seen.clear();
    SDL_SetWindowSize(window.window, 800, 600);
    // The new size may arrive as an event only after the window system catches up, so the loop
    // pumps every 5 ms for up to 200 tries, about a second, and stops at the first size seen;
    // back() is checked because the last reported size is the one that counts.
    for (int tries = 0; tries < 200 && sizes.seen.empty(); ++tries) {
        SDL_Delay(5);
        window.processEvents();
    }
    ASSERT_FALSE(sizes.seen.empty());
    EXPECT_EQ(sizes.seen.back(), std::make_pair(800, 600));
}

TEST(Window, ClosingEndsRunningAndReleasesTheContext) {
    struct Case {
        const char* name;
        bool quit;
    };
    // Both ways of closing run on a fresh window each: an application-wide SDL_QUIT, and a close
    // event addressed to this window.
    for (const Case& c : {Case{"quit", true}, Case{"window close", false}}) {
        GLWindow window;
        ASSERT_TRUE(window.create(1280, 720, 32, false));
        ASSERT_TRUE(window.isRunning());
        SDL_Event e;
        SDL_zero(e);
        if (c.quit) {
            e.type = SDL_QUIT;
        } else {
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_CLOSE;
            // The window ID ties the close event to this window.
            e.window.windowID = SDL_GetWindowID(window.window);
        }
        deliver(window, e);
        EXPECT_FALSE(window.isRunning()) << c.name;
        // After either close the window has dropped its GL context and no context is current on
        // the thread.
        EXPECT_EQ(window.context, nullptr) << c.name;
        EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr) << c.name;
        window.swapBuffers(); // after the close: no effect, no crash
        // destroy is exercised after the close as well, when the context is already gone.
        window.destroy();
    }
}

// Motion and button events keep x and y in different union members, so the type picks which to
// fill; button defaults to left and is ignored for motion.
SDL_Event mouseEvent(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

SDL_Event wheelEvent(int notches, bool flipped) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = notches;
    // direction marks the wheel as reported inverted by the system; the wheel expectations below
    // show the window undoing it.
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return e;
}

TEST(Window, MouseGoesToThePendingInputWithYCountedUpwards) {
    GLWindow window;
    // pending is reset and mouseLeft forced on before create, so the check after create shows that
    // creation itself clears held mouse state.
    inputManager.pending = InputState();
    inputManager.pending.mouseLeft = true;
    ASSERT_TRUE(window.create(1280, 720, 32, false));
    EXPECT_FALSE(inputManager.pending.mouseLeft) << "cleared at the end of creation";
    // Let the events of the window's appearance (the pointer entering it) pass first.
    for (int i = 0; i < 10; ++i) {
        SDL_Delay(10);
        window.processEvents();
    }

    // Stdout is captured because a left button-down prints its converted position as one line.
    testing::internal::CaptureStdout();
    deliver(window, mouseEvent(SDL_MOUSEBUTTONDOWN, 10, 0));
    std::string out = testing::internal::GetCapturedStdout();
    // The printed and stored y is 721 minus the event's y for this 720-high window: y 0 becomes
    // 721, while x passes through.
    EXPECT_EQ(out, "10 721\n");
    EXPECT_TRUE(inputManager.pending.mouseLeft);
    EXPECT_EQ(inputManager.pending.mousePosition.x, 10.0f);
    EXPECT_EQ(inputManager.pending.mousePosition.y, 721.0f);
    // While the left button is down, the cursor is confined to a rectangle the size of the client
    // area.
    const SDL_Rect* confined = SDL_GetWindowMouseRect(window.window);
    ASSERT_NE(confined, nullptr) << "the cursor is held inside the client area";
    EXPECT_EQ(confined->w, 1280);
    EXPECT_EQ(confined->h, 720);

    struct Move {
        int x, y;
        float wantX, wantY;
    };
    // Each row is event x and y, then the expected stored position. y follows the same 721 minus y
    // rule, turning 719 into 2 and 360 into 361. Outside the window the values come out as -3 and
    // -9 taken modulo 65536: x -3 gives 65533, and 721 - 730 = -9 gives 65527.
    const Move moves[] = {{1279, 719, 1279, 2}, {0, 360, 0, 361}, {-3, 730, 65533, 65527}};
    for (const Move& m : moves) {
        deliver(window, mouseEvent(SDL_MOUSEMOTION, m.x, m.y));
        EXPECT_EQ(inputManager.pending.mousePosition.x, m.wantX) << m.x << "," << m.y;
        EXPECT_EQ(inputManager.pending.mousePosition.y, m.wantY) << m.x << "," << m.y;
    }

    // Releasing the only held button clears mouseLeft and lifts the confinement.
    deliver(window, mouseEvent(SDL_MOUSEBUTTONUP, 5, 5));
    EXPECT_FALSE(inputManager.pending.mouseLeft);
    EXPECT_EQ(SDL_GetWindowMouseRect(window.window), nullptr) << "released on button up";
}

// The right button and the wheel for the room editor: the cursor stays held while either
// button is, a click pumped between two polls is kept as a press, and the wheel counts notches
// turned away from the user whichever way the system scrolls.
TEST(Window, RightButtonWheelAndClicksBetweenPolls) {
    GLWindow window;
    ASSERT_TRUE(window.create(1280, 720, 32, false));
    // Pumping for about 100 ms lets the events of the window appearing pass; the poll after the
    // loop clears any edges they or earlier tests left.
    for (int i = 0; i < 10; ++i) {
        SDL_Delay(10);
        window.processEvents();
    }
    inputManager.pollAll();

    testing::internal::CaptureStdout();
    // The right button-down at y 719 stores y 2 by the 721 minus y rule and prints nothing, since
    // the captured output ends up holding only the left click's line.
    deliver(window, mouseEvent(SDL_MOUSEBUTTONDOWN, 100, 719, SDL_BUTTON_RIGHT));
    EXPECT_TRUE(inputManager.pending.mouseRight);
    EXPECT_FALSE(inputManager.pending.mouseLeft);
    EXPECT_EQ(inputManager.pending.mousePosition.x, 100.0f);
    EXPECT_EQ(inputManager.pending.mousePosition.y, 2.0f);
    EXPECT_NE(SDL_GetWindowMouseRect(window.window), nullptr) << "held with the right button";

    // A left click while the right button is held, both in one pump: pressed at the poll.
    SDL_Event down = mouseEvent(SDL_MOUSEBUTTONDOWN, 5, 5), up = mouseEvent(SDL_MOUSEBUTTONUP, 5, 5);
    SDL_PushEvent(&down);
    SDL_PushEvent(&up);
    window.processEvents();
    // 716 is 721 minus the click's y of 5.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "5 716\n") << "the left click's line alone";
    EXPECT_NE(SDL_GetWindowMouseRect(window.window), nullptr) << "still held: the right button is";
    inputManager.pollAll();
    EXPECT_TRUE(inputManager.mouseLeftPressed());
    EXPECT_FALSE(inputManager.mouseLeft());
    EXPECT_TRUE(inputManager.mouseRight());
    EXPECT_TRUE(inputManager.mouseRightPressed());

    // With the right button up no button is held any more, so the confinement ends.
    deliver(window, mouseEvent(SDL_MOUSEBUTTONUP, 5, 5, SDL_BUTTON_RIGHT));
    EXPECT_FALSE(inputManager.pending.mouseRight);
    EXPECT_EQ(SDL_GetWindowMouseRect(window.window), nullptr) << "released with the last button";
    // The middle button sets neither mouseLeft nor mouseRight.
    deliver(window, mouseEvent(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_MIDDLE));
    EXPECT_FALSE(inputManager.pending.mouseLeft || inputManager.pending.mouseRight) << "middle: not read";

    // Wheel notches add up between polls, with flipped input negated: 1 from the normal event and
    // -2 from the flipped one give -1 at the next poll, and a poll with no wheel events reads 0.
    deliver(window, wheelEvent(1, false));
    deliver(window, wheelEvent(2, true));
    inputManager.pollAll();
    EXPECT_EQ(inputManager.mouseWheel(), -1.0f) << "one notch away, then two towards the user";
    inputManager.pollAll();
    EXPECT_EQ(inputManager.mouseWheel(), 0.0f);
}

TEST(Window, DestroyLeavesFullScreenAndShowsTheCursor) {
    GLWindow window;
    // Created full screen, the window hides the cursor; destroy must leave full screen and show
    // the cursor again.
    ASSERT_TRUE(window.create(1280, 720, 32, true));
    ASSERT_TRUE(window.fullscreen);
    EXPECT_TRUE(SDL_GetWindowFlags(window.window) & SDL_WINDOW_FULLSCREEN);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    window.destroy();
    EXPECT_FALSE(SDL_GetWindowFlags(window.window) & SDL_WINDOW_FULLSCREEN);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

// The player's keys: F11 and Alt+Enter switch to borderless full screen and back, F12 and M
// become requests for the shell; key repeats do neither.
TEST(Window, PlayerKeysToggleFullScreenAndRequestScreenshotsAndMute) {
    GLWindow window;
    ASSERT_TRUE(window.create(1280, 720, 32, false));
    // Reads the desktop full-screen bit SDL reports, so each step checks that the borderless field
    // and the real window state agree.
    auto fullscreenFlag = [&] {
        return (SDL_GetWindowFlags(window.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    };
    SDL_Event altEnter = keyDown(SDLK_RETURN, false);
    // Left Alt held with Return makes the Alt+Enter chord; the plain Return row shows that the
    // modifier is required.
    altEnter.key.keysym.mod = KMOD_LALT;
    struct Step {
        const char* label;
        SDL_Event event;
        bool borderless, screenshot, mute;
    };
    // Each row's flags are the state expected after its event, so they accumulate. F11 turns
    // borderless on, its repeat leaves it, Alt+Enter turns it off, Enter alone leaves it, and
    // Alt+Enter turns it on again. F12 and M then set screenshot and mute, which stay set in later
    // rows.
    const Step steps[] = {
        {"F11", keyDown(SDLK_F11, false), true, false, false},
        {"F11 repeat", keyDown(SDLK_F11, true), true, false, false},
        {"Alt+Enter", altEnter, false, false, false},
        {"Enter alone", keyDown(SDLK_RETURN, false), false, false, false},
        {"Alt+Enter again", altEnter, true, false, false},
        {"F12", keyDown(SDLK_F12, false), true, true, false},
        {"M", keyDown(SDLK_m, false), true, true, true},
    };
    for (const Step& s : steps) {
        deliver(window, s.event);
        EXPECT_EQ(window.borderless, s.borderless) << s.label;
        EXPECT_EQ(fullscreenFlag(), s.borderless) << s.label;
        EXPECT_EQ(window.requests.screenshot, s.screenshot) << s.label;
        EXPECT_EQ(window.requests.mute, s.mute) << s.label;
    }
    EXPECT_TRUE(window.active) << "none of them pauses";
    // Requests stay set until cleared, so they are reset here before checking that repeated F12
    // and M key-downs set nothing.
    window.requests = PlayerRequests();
    deliver(window, keyDown(SDLK_F12, true));
    deliver(window, keyDown(SDLK_m, true));
    EXPECT_FALSE(window.requests.screenshot || window.requests.mute) << "repeats are not new requests";
}

} // namespace
