// Shared with the Direct3D 12 edition: no OpenGL.
#include "XInputPad.h"

#include <cmath>
#include <iterator>

namespace {

// In the order of GamepadButton.
constexpr uint16_t buttonBits[] = {XInputReading::a,        XInputReading::b,        XInputReading::x,
                                   XInputReading::y,        XInputReading::start,    XInputReading::back,
                                   XInputReading::dPadUp,   XInputReading::dPadDown, XInputReading::dPadLeft,
                                   XInputReading::dPadRight};
// Buttons are matched to GamepadButton by index, so adding a button without its bit here stops the
// build.
static_assert(std::size(buttonBits) == gamepadButtonCount, "one XInput button per GamepadButton");

// -32768 to 32767: both ends reach 1, as SDL scales them.
float stickValue(int16_t raw) {
    // Dividing by 32768 on both sides would leave 32767 just short of 1; here -32768 gives -1 and
    // 32767 gives 1.
    return raw < 0 ? raw / 32768.0f : raw / 32767.0f;
}

} // namespace

void addXInputReading(const XInputReading& reading, GamepadState& state) {
    for (int b = 0; b < gamepadButtonCount; ++b)
        state.buttons[b] = state.buttons[b] || (reading.buttons & buttonBits[b]) != 0;
    // A full push up (thumbLY 32767) gives -1.
    const float values[gamepadAxisCount] = {stickValue(reading.thumbLX), -stickValue(reading.thumbLY)};
    // Strictly greater, so on a tie the earlier controller's value stays; 0.5 against a stored
    // -0.7 keeps -0.7.
    for (int a = 0; a < gamepadAxisCount; ++a)
        if (std::fabs(values[a]) > std::fabs(state.axes[a])) state.axes[a] = values[a];
}
