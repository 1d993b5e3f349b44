// OpenGL edition only: needs Emscripten and WebGL. The window of the web edition: the page's
// canvas (#canvas) with a WebGL 2 context, the page's keyboard and focus, the pointer on the
// canvas, the first gamepad of the Gamepad API and the Fullscreen API. The canvas's drawing
// buffer follows its size on the page, like a desktop window's client area, in full screen too.
#include "glwindow.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "Diagnostics.h"
#include "GLExtensions.h"
#include "InputManager.h"
#include "Platform.h"
#include "PlatformWeb.h"

namespace {

constexpr const char* canvas = "#canvas";

// KeyboardEvent.code of each InputKey, in the order of InputKey.
constexpr const char* keyCodes[] = {
    "Space",   "ControlLeft", "F1",     "F2",     "F3",        "F4",         "ArrowLeft",    "ArrowRight",
    "ArrowUp", "ArrowDown",   "KeyE",   "KeyW",   "KeyA",      "KeyS",       "KeyD",         "KeyR",
    "KeyF",    "KeyG",        "KeyN",   "KeyV",   "KeyP",      "KeyZ",       "KeyY",         "Tab",
    "Delete",  "Comma",       "Period", "Equal",  "Minus",     "PageUp",     "PageDown",     "Digit1",
    "Digit2",  "Digit3",      "Digit4", "Digit5", "ShiftLeft", "ShiftRight", "ControlRight", "F5"};
static_assert(std::size(keyCodes) == inputKeyCount, "one key code per InputKey");

// Buttons of the standard gamepad layout for each InputKey (-1: none): A strokes, X pulls,
// Back (Select) is F1 and the right shoulder F4, the cross turns and pitches. The left stick
// turns and pitches too; Start pauses like Escape.
constexpr int padButtons[] = {0,  2,  8,  -1, -1, 5,  14, 15, 12, 13, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                              -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
static_assert(std::size(padButtons) == inputKeyCount, "one gamepad button per InputKey");
static_assert(inputKeyCount <= sizeof(GLWindow::padHeld), "a held flag per InputKey");
constexpr int padStart = 9;
constexpr double stickDeadZone = 0.5;

// The drawing buffer is the canvas's size on the page in device pixels, scaled down (keeping its
// shape) to at most the pixels of 2560 x 1440: a large high-density screen would otherwise ask
// for four times that, slower to draw than it is sharper to see.
constexpr double mostPixels = 2560.0 * 1440.0;

struct DrawingSize {
    int width, height;
};

DrawingSize wantedDrawingSize(const GLWindow& window) {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(canvas, &cssWidth, &cssHeight);
    // Not laid out (hidden, or the page not shown yet): keep the size it has.
    if (cssWidth < 1 || cssHeight < 1) return {window.clientWidth, window.clientHeight};
    double ratio = emscripten_get_device_pixel_ratio();
    if (!(ratio > 0)) ratio = 1;
    const double width = cssWidth * ratio, height = cssHeight * ratio;
    const double scale = std::min(1.0, std::sqrt(mostPixels / (width * height)));
    return {std::max(1, static_cast<int>(std::lround(width * scale))),
            std::max(1, static_cast<int>(std::lround(height * scale)))};
}

// clang-format off
EM_JS(int, pageFullscreen, (), {
    return document.fullscreenElement ? 1 : 0;
});

// The browser answers later (a promise); a refusal is reported in the console and changes
// nothing. A browser without element full screen does nothing.
EM_JS(void, pageToggleFullscreen, (const char* target), {
    const report = (promise) => {
        if (promise) promise.catch((e) => console.warn("full screen: " + e.message));
    };
    const element = document.querySelector(UTF8ToString(target));
    if (document.fullscreenElement) report(document.exitFullscreen());
    else if (element && element.requestFullscreen) report(element.requestFullscreen());
});
// clang-format on

int keyIndex(const char* code) {
    for (int i = 0; i < inputKeyCount; ++i)
        if (std::strcmp(keyCodes[i], code) == 0) return i;
    return -1;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* event, void* data) {
    auto* window = static_cast<GLWindow*>(data);
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    if (std::strcmp(event->code, "Escape") == 0) {
        // Repeats included, as on the desktop; but in full screen Escape is the browser's key to
        // leave it, and that is all a player means by it there. The browser leaves full screen
        // before or after the page sees the key, or without showing it at all: a press that
        // began before full screen was left, repeats included, does not pause.
        if (down) {
            if (!event->repeat) window->escapePressedAt = event->timestamp;
            if (pageFullscreen())
                window->toggleFullscreen();
            else if (window->escapePressedAt > window->fullscreenLeftAt)
                window->active = !window->active;
        }
        return EM_TRUE;
    }
    // F11 and Alt+Enter switch full screen, as on the desktop: the canvas alone, over the screen.
    const bool altEnter = event->altKey && std::strcmp(event->code, "Enter") == 0;
    if (std::strcmp(event->code, "F11") == 0 || altEnter) {
        if (down && !event->repeat) window->toggleFullscreen();
        return EM_TRUE;
    }
    // The letter M of the player's layout, as on the desktop; repeats are no new request.
    if (std::strcmp(event->key, "m") == 0 || std::strcmp(event->key, "M") == 0) {
        if (down && !event->repeat) window->requests.mute = true;
        return EM_TRUE;
    }
    const int index = keyIndex(event->code);
    if (index < 0) return EM_FALSE;
    const InputKey key = static_cast<InputKey>(index);
    if (!(down && event->repeat)) inputManager.recordKeyEvent(key, down);
    setPageKey(PageInput::keyboard, key, down);
    // The page must not scroll on the arrows and Space, nor open its help on F1.
    return EM_TRUE;
}

// Keys held while the page loses the focus never see their key-up.
EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void*) {
    for (int i = 0; i < inputKeyCount; ++i)
        if (platformKeyDown(static_cast<InputKey>(i)))
            inputManager.recordKeyEvent(static_cast<InputKey>(i), false);
    releasePageKeys(PageInput::keyboard);
    return EM_FALSE;
}

EM_BOOL onFullscreenChange(int, const EmscriptenFullscreenChangeEvent* event, void* data) {
    auto* window = static_cast<GLWindow*>(data);
    window->fullscreen = event->isFullscreen;
    if (!event->isFullscreen) window->fullscreenLeftAt = emscripten_get_now();
    return EM_FALSE;
}

// MouseEvent.button: 0 is the main (left) button, 2 the secondary (right) one.
EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* data) {
    auto* window = static_cast<GLWindow*>(data);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        window->pointerMoved(event->targetX, event->targetY);
        return EM_FALSE;
    }
    const bool left = event->button == 0;
    if (!left && event->button != 2) return EM_FALSE;
    const MouseButton button = left ? MouseButton::Left : MouseButton::Right;
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        window->pointerMoved(event->targetX, event->targetY);
        inputManager.recordMouseButton(button, true);
        if (left)
            diagnosticLine(DiagnosticStream::out,
                           std::to_string(static_cast<unsigned>(window->mouseX)) + " " +
                               std::to_string(static_cast<unsigned>(window->mouseY)),
                           DiagnosticFlush::yes);
    } else {
        inputManager.recordMouseButton(button, false);
    }
    return EM_TRUE;
}

// Browsers give the wheel in pixels, lines or pages depending on the device; one event is one
// notch whatever its size, so the notches match the desktop's mouse wheel.
EM_BOOL onWheel(int, const EmscriptenWheelEvent* event, void*) {
    if (event->deltaY < 0) inputManager.pending.mouseWheel += 1;
    if (event->deltaY > 0) inputManager.pending.mouseWheel -= 1;
    return EM_TRUE;
}

} // namespace

void* glProcAddress(const char* name) {
    return emscripten_webgl_get_proc_address(name);
}

GLWindow::~GLWindow() {
    releaseContext();
}

bool GLWindow::create(int width, int height, int /*bitsPerPixel*/, bool /*fullscreen*/) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    // Like the desktop's window: opaque, a depth buffer, no multisampling.
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.antialias = EM_FALSE;
    emscripten_set_canvas_element_size(canvas, width, height);
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle = emscripten_webgl_create_context(canvas, &attributes);
    if (handle <= 0) return false;
    emscripten_webgl_make_context_current(handle);
    context = reinterpret_cast<void*>(handle);
    legacyContext = false;
    clientWidth = width;
    clientHeight = height;
    running = true;
    emscripten_set_window_title(windowTitle ? windowTitle : title);

    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onBlur);
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE,
                                             onFullscreenChange);
    emscripten_set_mousedown_callback(canvas, this, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback(canvas, this, EM_TRUE, onMouse);
    // A release outside the canvas still ends the drag.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onMouse);
    emscripten_set_wheel_callback(canvas, this, EM_TRUE, onWheel);

    // The requested size first, as a desktop window opens; the first pass gives the canvas its
    // size on the page.
    if (eventHandler) eventHandler->onResize(clientWidth, clientHeight);
    inputManager.pending.mouseLeft = false;
    inputManager.pending.mouseRight = false;
    if (!inputManager.keyDown) inputManager.keyDown = platformKeyDown;
    return true;
}

void GLWindow::destroy() {}

// The page has no event queue to drain: key and pointer events arrive between frames through
// the callbacks. The canvas's size on the page is looked at here, once per pass: a browser
// window resized, a page zoomed or moved to a screen of another density all change it, and no
// single event reports them all. A paused game draws nothing, and a resized canvas loses its
// picture, so the size waits for the game to run again (the page stretches the picture on show
// until then). The gamepad is read here too, as the Gamepad API expects.
void GLWindow::processEvents() {
    const DrawingSize size = wantedDrawingSize(*this);
    if (active && (size.width != clientWidth || size.height != clientHeight)) {
        emscripten_set_canvas_element_size(canvas, size.width, size.height);
        clientWidth = size.width;
        clientHeight = size.height;
        if (eventHandler) eventHandler->onResize(clientWidth, clientHeight);
    }
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS || emscripten_get_num_gamepads() < 1)
        return;
    EmscriptenGamepadEvent pad;
    if (emscripten_get_gamepad_status(0, &pad) != EMSCRIPTEN_RESULT_SUCCESS || !pad.connected) {
        releasePageKeys(PageInput::gamepad);
        return;
    }
    auto button = [&pad](int b) { return b >= 0 && b < pad.numButtons && pad.digitalButton[b]; };
    const double x = pad.numAxes > 0 ? pad.axis[0] : 0.0, y = pad.numAxes > 1 ? pad.axis[1] : 0.0;
    for (int i = 0; i < inputKeyCount; ++i) {
        const InputKey key = static_cast<InputKey>(i);
        bool down = button(padButtons[i]);
        if (key == InputKey::Left) down = down || x < -stickDeadZone;
        if (key == InputKey::Right) down = down || x > stickDeadZone;
        if (key == InputKey::Up) down = down || y < -stickDeadZone;
        if (key == InputKey::Down) down = down || y > stickDeadZone;
        if (down != padHeld[i]) inputManager.recordKeyEvent(key, down);
        padHeld[i] = down;
        setPageKey(PageInput::gamepad, key, down);
    }
    if (button(padStart) && !padStartHeld) active = !active;
    padStartHeld = button(padStart);
}

// The browser shows the frame when the pass returns to it. The viewport the frame was drawn in
// goes to the page (Module.kelmarView, read by the tests) whenever it changes.
void GLWindow::swapBuffers() {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[2] == shownView[0] && viewport[3] == shownView[1]) return;
    shownView[0] = viewport[2];
    shownView[1] = viewport[3];
    EM_ASM(
        {
            Module.kelmarView = {};
            Module.kelmarView.width = $0;
            Module.kelmarView.height = $1;
        },
        viewport[2], viewport[3]);
}

void GLWindow::toggleFullscreen() {
    pageToggleFullscreen(canvas);
}

void GLWindow::releaseContext() {
    if (!context) return;
    emscripten_webgl_destroy_context(reinterpret_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(context));
    context = nullptr;
}

// Canvas coordinates in CSS pixels, scaled to the drawing buffer when the page scales the canvas.
void GLWindow::pointerMoved(long x, long y) {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(canvas, &cssWidth, &cssHeight);
    if (cssWidth > 0 && cssHeight > 0) {
        x = static_cast<long>(x * clientWidth / cssWidth);
        y = static_cast<long>(y * clientHeight / cssHeight);
    }
    updateMouse(static_cast<int>(x), static_cast<int>(y));
}

void GLWindow::updateMouse(int x, int y) {
    mouseX = static_cast<uint16_t>(x);
    mouseY = static_cast<uint16_t>(clientHeight + 1 - y);
    inputManager.pending.mousePosition = vec2f(static_cast<float>(mouseX), static_cast<float>(mouseY));
}
