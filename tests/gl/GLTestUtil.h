#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "GLExtensions.h"
#include "Renderer.h"
#include "glwindow.h"

// A real window and context, with the renderer prepared as the shell prepares it.
class GLTest : public testing::Test {
protected:
    GLWindow window;
    void SetUp() override;
    void TearDown() override;
};

// The pixel at (x, y) of the back buffer, counted from the bottom-left corner.
std::array<int, 4> readPixel(int x, int y);

// Looks up a GL function the engine itself does not load (tests query state with them).
template <class F> F glFunction(const char* name);
void* glFunctionAddress(const char* name);
template <class F> F glFunction(const char* name) {
    return reinterpret_cast<F>(glFunctionAddress(name));
}

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};
// Runs a shell command line, collecting standard output and standard error apart.
ProgramRun runCommand(const std::string& command);

// Counts the occurrences of `needle` in `text`.
int countOf(const std::string& text, const std::string& needle);
