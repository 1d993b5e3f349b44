// A controller plugged into SDL while the window runs: SDL's virtual joystick stands in for
// the hardware, everything after it (SDL's game-controller mapping, the window's hot-plug
// handling, the pad) is the real path.
#include <SDL.h>

#include <gtest/gtest.h>

#include "InputManager.h"
#include "glwindow.h"

namespace {

// Maps a device index to the joystick behind the game controller the window opened for it. It
// returns null when no controller is open for that device, so the test can tell whether hot-plug
// handling opened it.
SDL_Joystick* controllerJoystick(int deviceIndex) {
    SDL_GameController* c = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(deviceIndex));
    return c ? SDL_GameControllerGetJoystick(c) : nullptr;
}

TEST(Gamepad, PluggedInItPlaysUnpluggedItIsForgotten) {
    GLWindow window;
    ASSERT_TRUE(window.create(1280, 720, 32, false));
    ASSERT_TRUE(static_cast<bool>(inputManager.gamepad)) << "the window installs the controllers' state";
    // One round of events before plugging in, so the count starts from whatever was already
    // attached.
    window.processEvents();
    EXPECT_EQ(window.gamepads.count(), 0u);

    // Typed as a game controller, with every SDL axis and button and no hats, so SDL's controller
    // mapping applies to it.
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    // The device-added event is only handled inside processEvents.
    window.processEvents();
    ASSERT_EQ(window.gamepads.count(), 1u) << "opened when plugged in";
    SDL_Joystick* joystick = controllerJoystick(device);
    ASSERT_NE(joystick, nullptr);

    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    // Full right and full up: SDL's Y axis is negative upward, so -32768 must come out as +1.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    window.processEvents();
    // Events update the window's view of the controller, but the pad's values change only at
    // pollAll.
    inputManager.pollAll();
    EXPECT_TRUE(inputManager.buttonA()) << "South strokes";
    EXPECT_FLOAT_EQ(inputManager.leftStick().x, 1.0f);
    EXPECT_FLOAT_EQ(inputManager.leftStick().y, 1.0f) << "stick pushed up reads like the Up arrow";

    EXPECT_TRUE(window.active);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_START, 1);
    window.processEvents();
    EXPECT_FALSE(window.active) << "Start pauses";
    // Start is released between the two presses so that the second one is a new press.
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_START, 0);
    window.processEvents();
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_START, 1);
    window.processEvents();
    EXPECT_TRUE(window.active) << "and resumes";

    SDL_JoystickDetachVirtual(device);
    // Detaching sends the removal event that the window handles by closing the pad.
    window.processEvents();
    EXPECT_EQ(window.gamepads.count(), 0u) << "closed when pulled out";
    inputManager.pollAll();
    EXPECT_FALSE(inputManager.buttonA());
    EXPECT_EQ(inputManager.leftStick().x, 0.0f);
}

} // namespace
