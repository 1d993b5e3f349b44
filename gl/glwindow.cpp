// OpenGL edition only: needs SDL and OpenGL.
#include "glwindow.h"

#include <SDL.h>

#include "Diagnostics.h"
#include "GLExtensions.h"
#include "InputManager.h"
#include "Platform.h"

namespace {

// In the order of InputKey.
constexpr SDL_Scancode keyScancodes[] = {
    SDL_SCANCODE_SPACE,    SDL_SCANCODE_LCTRL,  SDL_SCANCODE_F1,     SDL_SCANCODE_F2,    SDL_SCANCODE_F3,
    SDL_SCANCODE_F4,       SDL_SCANCODE_LEFT,   SDL_SCANCODE_RIGHT,  SDL_SCANCODE_UP,    SDL_SCANCODE_DOWN,
    SDL_SCANCODE_E,        SDL_SCANCODE_W,      SDL_SCANCODE_A,      SDL_SCANCODE_S,     SDL_SCANCODE_D,
    SDL_SCANCODE_R,        SDL_SCANCODE_F,      SDL_SCANCODE_G,      SDL_SCANCODE_N,     SDL_SCANCODE_V,
    SDL_SCANCODE_P,        SDL_SCANCODE_Z,      SDL_SCANCODE_Y,      SDL_SCANCODE_TAB,   SDL_SCANCODE_DELETE,
    SDL_SCANCODE_COMMA,    SDL_SCANCODE_PERIOD, SDL_SCANCODE_EQUALS, SDL_SCANCODE_MINUS, SDL_SCANCODE_PAGEUP,
    SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_1,      SDL_SCANCODE_2,      SDL_SCANCODE_3,     SDL_SCANCODE_4,
    SDL_SCANCODE_5,        SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT, SDL_SCANCODE_RCTRL, SDL_SCANCODE_F5};
static_assert(std::size(keyScancodes) == inputKeyCount, "one scancode per InputKey");

// A key of the pad going down or up between two polls, so that a tap shorter than a frame
// still reaches the input manager's key edges.
void recordKeyEvent(SDL_Scancode scancode, bool down) {
    for (int i = 0; i < inputKeyCount; ++i)
        if (keyScancodes[i] == scancode) inputManager.recordKeyEvent(static_cast<InputKey>(i), down);
}

void setContextAttributes(int major, int minor) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BUFFER_SIZE, 32);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

} // namespace

void* glProcAddress(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

// The video subsystem stays up for the rest of the process: the application releases its
// GPU objects after the window is gone, through entry points that live in the GL library
// SDL loaded, and quitting video would unload it.
GLWindow::~GLWindow() {
    if (gamepadSourceInstalled) inputManager.gamepad = nullptr;
    releaseContext();
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    if (cursorHidden) SDL_ShowCursor(SDL_ENABLE);
}

bool GLWindow::create(int width, int height, int /*bitsPerPixel*/, bool fullscreenRequested) {
    fullscreen = fullscreenRequested;
    if (!videoStarted) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        videoStarted = true;
    }

    SDL_GL_ResetAttributes();
    setContextAttributes(3, 0);
    window =
        SDL_CreateWindow(windowTitle ? windowTitle : title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                         width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!window) return false;

    if (fullscreen) {
        if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0) {
            SDL_ShowSimpleMessageBox(0, "", "Display mode failed", nullptr);
            fullscreen = false;
        } else {
            SDL_ShowCursor(SDL_DISABLE);
            cursorHidden = true;
        }
    }

    context = SDL_GL_CreateContext(window);
    legacyContext = false;
    if (!context) {
        diagnosticLine(DiagnosticStream::err, "OpenGL 3.0 is not supported, falling back to GL 2.1",
                       DiagnosticFlush::yes);
        SDL_GL_ResetAttributes();
        setContextAttributes(2, 1);
        context = SDL_GL_CreateContext(window);
        legacyContext = true;
    }
    if (!context) {
        // Below 2.1 nothing is drawn either, but a context of whatever version the driver has
        // lets the shell tell the player what was found.
        SDL_GL_ResetAttributes();
        setContextAttributes(1, 0);
        context = SDL_GL_CreateContext(window);
    }
    // With no context at all nothing could be drawn: report it as a failed creation.
    if (!context) {
        SDL_DestroyWindow(window);
        window = nullptr;
        return false;
    }
    SDL_GL_MakeCurrent(window, context);
    running = true;

    SDL_ShowWindow(window);
    // The first size notification, as the window gets its size while being shown; it reaches
    // the application before the application has initialised anything.
    SDL_GetWindowSize(window, &clientWidth, &clientHeight);
    if (eventHandler) eventHandler->onResize(clientWidth, clientHeight);

    inputManager.pending.mouseLeft = false;
    inputManager.pending.mouseRight = false;
    if (!inputManager.keyDown) inputManager.keyDown = platformKeyDown;
    // Without the controller subsystem the game is played with the keyboard alone.
    if (!inputManager.gamepad && gamepads.start()) {
        inputManager.gamepad = [this] { return gamepads.state(); };
        gamepadSourceInstalled = true;
    }
    return true;
}

void GLWindow::destroy() {
    if (!fullscreen) return;
    if (window) SDL_SetWindowFullscreen(window, 0);
    SDL_ShowCursor(SDL_ENABLE);
    cursorHidden = false;
}

void GLWindow::processEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handleEvent(event);
}

void GLWindow::swapBuffers() {
    if (window && context) SDL_GL_SwapWindow(window);
}

void GLWindow::toggleFullscreen() {
    if (!window) return;
    const bool entering = !borderless;
    if (entering) SDL_GetWindowSize(window, &windowedWidth, &windowedHeight);
    if (SDL_SetWindowFullscreen(window, entering ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
    borderless = entering;
    // Without a window manager (a bare X server) nothing gives the window its size back.
    if (!entering) SDL_SetWindowSize(window, windowedWidth, windowedHeight);
    // The new size arrives as a size-change event at the next processEvents.
}

void GLWindow::releaseContext() {
    if (!context) return;
    if (window) SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(context);
    context = nullptr;
}

void GLWindow::updateMouse(int x, int y) {
    if (window) SDL_GetWindowSize(window, &clientWidth, &clientHeight);
    mouseX = static_cast<uint16_t>(x);
    mouseY = static_cast<uint16_t>(clientHeight + 1 - y);
    inputManager.pending.mousePosition = vec2f(static_cast<float>(mouseX), static_cast<float>(mouseY));
}

void GLWindow::handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        if (!keepContextOnClose) releaseContext();
        running = false;
        break;
    case SDL_WINDOWEVENT:
        if (window && event.window.windowID != SDL_GetWindowID(window)) break;
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            if (!keepContextOnClose) releaseContext();
            running = false;
        } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            clientWidth = event.window.data1;
            clientHeight = event.window.data2;
            if (eventHandler) eventHandler->onResize(clientWidth, clientHeight);
        }
        break;
    case SDL_KEYDOWN:
        if (event.key.keysym.sym == SDLK_ESCAPE) active = !active;
        if (event.key.repeat) break;
        recordKeyEvent(event.key.keysym.scancode, true);
        if (event.key.keysym.sym == SDLK_F11 ||
            (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0))
            toggleFullscreen();
        else if (event.key.keysym.sym == SDLK_F12)
            requests.screenshot = true;
        else if (event.key.keysym.sym == SDLK_m)
            requests.mute = true;
        break;
    case SDL_KEYUP:
        recordKeyEvent(event.key.keysym.scancode, false);
        break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
        gamepads.handleEvent(event);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
        if (event.cbutton.button == SDL_CONTROLLER_BUTTON_START) active = !active;
        break;
    case SDL_MOUSEMOTION:
        updateMouse(event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN: {
        const bool left = event.button.button == SDL_BUTTON_LEFT;
        if (!left && event.button.button != SDL_BUTTON_RIGHT) break;
        SDL_CaptureMouse(SDL_TRUE);
        updateMouse(event.button.x, event.button.y);
        inputManager.recordMouseButton(left ? MouseButton::Left : MouseButton::Right, true);
        if (left)
            diagnosticLine(DiagnosticStream::out,
                           std::to_string(static_cast<unsigned>(mouseX)) + " " +
                               std::to_string(static_cast<unsigned>(mouseY)),
                           DiagnosticFlush::yes);
        if (window) {
            SDL_Rect client = {0, 0, clientWidth, clientHeight};
            SDL_SetWindowMouseRect(window, &client);
        }
        break;
    }
    case SDL_MOUSEBUTTONUP: {
        const bool left = event.button.button == SDL_BUTTON_LEFT;
        if (!left && event.button.button != SDL_BUTTON_RIGHT) break;
        inputManager.recordMouseButton(left ? MouseButton::Left : MouseButton::Right, false);
        // The cursor stays held while the other button still is (a look with the right button
        // during a drag with the left).
        if (inputManager.pending.mouseLeft || inputManager.pending.mouseRight) break;
        if (window) SDL_SetWindowMouseRect(window, nullptr);
        SDL_CaptureMouse(SDL_FALSE);
        break;
    }
    case SDL_MOUSEWHEEL: {
        const float notches = static_cast<float>(event.wheel.y);
        inputManager.pending.mouseWheel +=
            event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches;
        break;
    }
    default:
        break;
    }
}
