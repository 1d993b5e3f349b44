// XInput's controller readings turned into the pad's GamepadState: the same buttons by position
// and the same stick directions as SDL gives for the same controller.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "XInputPad.h"

namespace {

struct Reading {
    const char* name;
    std::vector<XInputReading> pads;
    std::initializer_list<GamepadButton> down;
    float leftX, leftY;
};

TEST(XInputPad, ReadingsGiveTheButtonsByPositionAndTheStickWithDownPositive) {
    using B = GamepadButton;
    using X = XInputReading;
    const Reading readings[] = {
        {"at rest", {X{}}, {}, 0.0f, 0.0f},
        {"A, d-pad left, stick right and down",
         {X{X::a | X::dPadLeft, 32767, -32768}},
         {B::South, B::DPadLeft},
         1.0f,
         1.0f},
        {"B, Start, stick left and up",
         {X{X::b | X::start, -32768, 32767}},
         {B::East, B::Start},
         -1.0f,
         -1.0f},
        {"X, Y, Back and the other d-pad buttons",
         {X{X::x | X::y | X::back | X::dPadUp | X::dPadDown | X::dPadRight, 0, 0}},
         {B::West, B::North, B::Back, B::DPadUp, B::DPadDown, B::DPadRight},
         0.0f,
         0.0f},
        // Shoulders and stick clicks are no buttons of the pad.
        {"shoulders and stick clicks", {X{0x0040 | 0x0080 | 0x0100 | 0x0200, 0, 0}}, {}, 0.0f, 0.0f},
        {"half way", {X{0, 16384, -16384}}, {}, 16384 / 32767.0f, 0.5f},
        // Two controllers: buttons of either, each axis from the one further from rest.
        {"two controllers",
         {X{X::a, 16384, 8192}, X{X::y, -24576, -4096}},
         {B::South, B::North},
         -0.75f,
         -8192 / 32767.0f},
    };
    for (const Reading& r : readings) {
        SCOPED_TRACE(r.name);
        GamepadState state;
        for (const XInputReading& pad : r.pads)
            addXInputReading(pad, state);
        for (int b = 0; b < gamepadButtonCount; ++b) {
            bool expected = false;
            for (GamepadButton d : r.down)
                expected = expected || static_cast<int>(d) == b;
            EXPECT_EQ(state.buttons[b], expected) << gamepadButtonNames[b];
        }
        EXPECT_FLOAT_EQ(state.axis(GamepadAxis::LeftX), r.leftX);
        EXPECT_FLOAT_EQ(state.axis(GamepadAxis::LeftY), r.leftY);
    }
}

} // namespace
