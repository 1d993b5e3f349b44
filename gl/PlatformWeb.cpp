// OpenGL edition only: needs Emscripten. The platform services in the web page: the message
// box is a panel of the page, the clock is the page's, keys come from the canvas window.
#include "Platform.h"
#include "PlatformWeb.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>

namespace {

bool pageKeys[2][inputKeyCount] = {};

struct PageLoop {
    std::function<bool()> pass;
    std::function<int()> end;
};
PageLoop pageLoop;

void pageFrame() {
    const double started = emscripten_get_now();
    const bool more = pageLoop.pass();
    const double milliseconds = emscripten_get_now() - started;
    EM_ASM(
        {
            if (Module.kelmarFrame) Module.kelmarFrame($0);
        },
        milliseconds);
    if (more) return;
    emscripten_cancel_main_loop();
    const int code = pageLoop.end();
    EM_ASM(
        {
            if (Module.kelmarEnded) Module.kelmarEnded($0);
        },
        code);
}

} // namespace

// The page's panel (Module.kelmarShowError in web/kelmar-page.js) with the caption "An error
// occurred"; the line on standard error (the browser's console) in any case.
void showStartupError(const char* text) {
    std::fprintf(stderr, "An error occurred: %s\n", text);
    std::fflush(stderr);
    EM_ASM(
        {
            if (Module.kelmarShowError) Module.kelmarShowError("An error occurred", UTF8ToString($0));
        },
        text);
}

// The page's clock in microseconds. The browser's thread must not block, so the limiter's
// short waits return at once: the display's animation frames (16.7 ms at 60 Hz) are longer than
// the game's shortest frame anyway.
FrameTimer platformFrameTimer() {
    FrameTimer timer;
    timer.frequency = 1000000;
    timer.counter = [] { return static_cast<int64_t>(emscripten_get_now() * 1000.0); };
    timer.sleep = [](unsigned) {};
    return timer;
}

bool platformKeyDown(InputKey key) {
    const int index = static_cast<int>(key);
    if (index < 0 || index >= inputKeyCount) return false;
    return pageKeys[0][index] || pageKeys[1][index];
}

void setPageKey(PageInput source, InputKey key, bool down) {
    const int index = static_cast<int>(key);
    if (index >= 0 && index < inputKeyCount) pageKeys[static_cast<int>(source)][index] = down;
}

void releasePageKeys(PageInput source) {
    for (bool& key : pageKeys[static_cast<int>(source)])
        key = false;
}

void runPageLoop(std::function<bool()> pass, std::function<int()> end) {
    pageLoop.pass = std::move(pass);
    pageLoop.end = std::move(end);
    // 0 frames per second: the browser's animation frames pace the loop.
    emscripten_set_main_loop(pageFrame, 0, 1);
    __builtin_unreachable();
}
