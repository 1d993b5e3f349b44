// OpenGL edition only: needs SDL.
#include "Gamepads.h"

#include <SDL.h>

#include <cmath>
#include <filesystem>

#include "UserFolders.h"

namespace {

// In the order of GamepadButton.
constexpr SDL_GameControllerButton sdlButtons[] = {
    SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,         SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,         SDL_CONTROLLER_BUTTON_START,     SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_DPAD_UP,   SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
// Ties the table to the enum: adding a GamepadButton without its SDL button fails to build.
static_assert(std::size(sdlButtons) == gamepadButtonCount, "one SDL button per GamepadButton");
constexpr SDL_GameControllerAxis sdlAxes[] = {SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY};
static_assert(std::size(sdlAxes) == gamepadAxisCount, "one SDL axis per GamepadAxis");

} // namespace

Gamepads::~Gamepads() {
    for (SDL_GameController* c : controllers)
        SDL_GameControllerClose(c);
    // Quitting only after a successful start keeps SDL's init and quit calls paired.
    if (started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Gamepads::start() {
    // A second start does nothing, so the subsystem is initialised once.
    if (started) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
    started = true;
    // Mappings for controllers SDL does not know yet, in the format of SDL's database.
    const std::filesystem::path extra = userConfigFolder() / "gamecontrollerdb.txt";
    std::error_code ec;
    // With an error_code, a missing or unreadable path gives false instead of throwing; no file
    // just means no extra mappings.
    if (std::filesystem::is_regular_file(extra, ec))
        SDL_GameControllerAddMappingsFromFile(extra.string().c_str());
    return true;
}

bool Gamepads::handleEvent(const SDL_Event& event) {
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        // Controllers present at start arrive here too, possibly twice.
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(event.cdevice.which);
        // An already open controller is skipped, so a second event does not list it twice.
        if (SDL_GameControllerFromInstanceID(id) != nullptr) return true;
        // A controller that fails to open is simply left out.
        if (SDL_GameController* c = SDL_GameControllerOpen(event.cdevice.which)) controllers.push_back(c);
        return true;
    }
    if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        for (size_t i = 0; i < controllers.size(); ++i) {
            SDL_Joystick* joystick = SDL_GameControllerGetJoystick(controllers[i]);
            if (joystick && SDL_JoystickInstanceID(joystick) == event.cdevice.which) {
                SDL_GameControllerClose(controllers[i]);
                // At most one controller is removed per event, and breaking right away keeps `i`
                // from being used after the erase.
                controllers.erase(controllers.begin() + static_cast<long>(i));
                break;
            }
        }
        return true;
    }
    // False tells the caller the event is not a controller event and is still its to handle.
    return false;
}

GamepadState Gamepads::state() const {
    GamepadState state;
    for (SDL_GameController* c : controllers) {
        for (int b = 0; b < gamepadButtonCount; ++b)
            state.buttons[b] = state.buttons[b] || SDL_GameControllerGetButton(c, sdlButtons[b]) != 0;
        for (int a = 0; a < gamepadAxisCount; ++a) {
            // -32768 to 32767: both ends reach 1.
            const Sint16 raw = SDL_GameControllerGetAxis(c, sdlAxes[a]);
            // Each side is divided by its own end: -32768 gives -1.0, 32767 gives 1.0, 0 gives 0.
            const float v = raw < 0 ? raw / 32768.0f : raw / 32767.0f;
            // The largest deflection wins, so a resting pad at 0 does not cancel another pushed to
            // 0.8; on a tie the earlier controller's value stays.
            if (std::fabs(v) > std::fabs(state.axes[a])) state.axes[a] = v;
        }
    }
    return state;
}
