/*
 * Implements the helpers the GL tests share. A fixture opens a 1280×720 window and points the
 * global renderer at it. readPixel reads back one pixel, and glFunction resolves GL functions
 * through SDL. runCommand executes a shell command with its two output streams redirected to
 * temporary files that are read back and removed. countOf counts matches that do not overlap.
 */
#include "GLTestUtil.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "GLShader.h"

void GLTest::SetUp() {
    // The window must exist before the renderer is given it. The viewport is set to the full
    // window before init runs.
    ASSERT_TRUE(window.create(1280, 720, 32, false)) << SDL_GetError();
    Renderer::renderer.window = &window;
    Renderer::renderer.viewPort(0, 0, 1280, 720);
    Renderer::renderer.init();
}

void GLTest::TearDown() {
    // The fixture's window is destroyed with the fixture, so both globals are cleared here rather
    // than left pointing at its state.
    Renderer::renderer.window = nullptr;
    Shader::bound = nullptr;
}

std::array<int, 4> readPixel(int x, int y) {
    // Zeroed so that a read which writes nothing returns 0, 0, 0, 0.
    unsigned char p[4] = {0, 0, 0, 0};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
}

void* glFunctionAddress(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

static std::string slurp(const std::string& path) {
    // A file that cannot be opened yields an empty string.
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

ProgramRun runCommand(const std::string& command) {
    char outPath[] = "/tmp/kelmar-run-out-XXXXXX";
    char errPath[] = "/tmp/kelmar-run-err-XXXXXX";
    // mkstemp replaces the XXXXXX with a unique suffix and creates the file. Only the names are
    // needed for the shell's redirections, so both descriptors are closed at once.
    int outFd = mkstemp(outPath);
    int errFd = mkstemp(errPath);
    close(outFd);
    close(errFd);
    ProgramRun run;
    int status = std::system((command + " >" + outPath + " 2>" + errPath).c_str());
    // A normal exit gives the program's own status; a run ended any other way, such as by a
    // signal, reports -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = slurp(outPath);
    run.err = slurp(errPath);
    std::remove(outPath);
    std::remove(errPath);
    return run;
}

int countOf(const std::string& text, const std::string& needle) {
    int count = 0;
    // Each search resumes past the whole match, so matches never overlap: "aa" is found once in
    // "aaa".
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size()))
        ++count;
    return count;
}
