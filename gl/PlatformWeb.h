// OpenGL edition only, web page (Emscripten): what the canvas window and the frame loop share.
#pragma once

#include <functional>

#include "InputManager.h"

// Where a key state comes from: the page's keyboard, or the first gamepad.
enum class PageInput { keyboard, gamepad };

// A key of the pad held or released by one source; platformKeyDown sees a key as held while
// any source holds it.
void setPageKey(PageInput source, InputKey key, bool down);
// Every key of a source released (the page lost the focus, the gamepad went away).
void releasePageKeys(PageInput source);

// The browser owns the loop: `pass` runs once per animation frame of the page until it
// returns false, then `end` runs once and the page is told the program ended with the code
// `end` returns (Module.kelmarEnded). Never returns; the caller's locals stay alive, since the browser's
// loop is entered by leaving the caller without unwinding its frame. Each pass's duration in
// milliseconds reaches the page (Module.kelmarFrame) for the frame-time readings.
[[noreturn]] void runPageLoop(std::function<bool()> pass, std::function<int()> end);
