/*
 * Checks on a real SDL window that the window's OpenGL setup gives a 3.0-or-later context at the
 * requested size and framebuffer depths. It also checks that forcing Mesa down to 2.1 takes the
 * legacy path and prints exactly one fallback line on standard error. When KELMAR_DEMO_PROGRAM
 * names a built demo, the demo runs as a child shell command under both contexts and must report
 * the same probed pixel; it must also reject a malformed --frames with exit code 2 and one line.
 * Standard error is captured around window creation because the fallback line is the only outside
 * sign of which path was taken.
 */
#include <SDL.h>

#include <cstdlib>
#include <string>

#include "GLTestUtil.h"
#include "../support/Prerequisite.h"

#ifndef KELMAR_DEMO_PROGRAM
// The empty default lets the file build without a demo path; demoBuilt then returns false and both
// demo tests stop at the prerequisite check.
#define KELMAR_DEMO_PROGRAM ""
#endif

namespace {

bool demoBuilt() {
    // Any non-empty path counts as built; the path itself is not checked here.
    return std::string(KELMAR_DEMO_PROGRAM).size() > 0;
}

TEST(Context, AWindowOfTheRightSizeWithAThreePointZeroContextOrBetter) {
    // Capture starts before create so a fallback message printed during creation lands in err,
    // where a count of zero confirms the modern path.
    testing::internal::CaptureStderr();
    GLWindow window;
    ASSERT_TRUE(window.create(1280, 720, 32, false)) << SDL_GetError();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countOf(err, "falling back"), 0) << err;
    EXPECT_FALSE(window.legacyContext);
    EXPECT_TRUE(window.isRunning());
    // The version is compared as one two-digit number: 3.0 must give at least 30, and the legacy
    // test below expects 21 for 2.1.
    EXPECT_GE(contextVersionGL(), 30) << glGetString(GL_VERSION);

    EXPECT_STREQ(SDL_GetWindowTitle(window.window), "Velmo 7 Orlen & Tamsin");
    int w = 0, h = 0;
    SDL_GetWindowSize(window.window, &w, &h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);

    struct Attribute {
        SDL_GLattr attribute;
        const char* name;
        int atLeast;
    };
    // Each minimum is compared with what the created context reports. value starts at -1, so a
    // query that leaves it unwritten fails the check instead of passing.
    const Attribute attributes[] = {
        {SDL_GL_DOUBLEBUFFER, "double buffer", 1}, {SDL_GL_RED_SIZE, "red", 8},
        {SDL_GL_GREEN_SIZE, "green", 8},           {SDL_GL_BLUE_SIZE, "blue", 8},
        {SDL_GL_BUFFER_SIZE, "colour bits", 24},   {SDL_GL_DEPTH_SIZE, "depth", 16}};
    for (const Attribute& a : attributes) {
        int value = -1;
        SDL_GL_GetAttribute(a.attribute, &value);
        EXPECT_GE(value, a.atLeast) << a.name;
    }

    initExtensionsGL();
    // Once extensions are loaded, no entry point the loader tracks may be left without an address.
    EXPECT_EQ(missingEntryPointsGL(), 0);
}

// Mesa reads its version override when the display is opened, so this process forces 2.1
// before creating its window.
TEST(Context, WithoutThreePointZeroTheLegacyContextIsUsedAfterOneLine) {
    // The third argument 1 overwrites any override already in the environment, so this test always
    // gets 2.1.
    setenv("MESA_GL_VERSION_OVERRIDE", "2.1", 1);
    setenv("MESA_GLSL_VERSION_OVERRIDE", "120", 1);
    testing::internal::CaptureStderr();
    {
        GLWindow window;
        bool created = window.create(1280, 720, 32, false);
        // The captured text is taken and the overrides are removed before the ASSERT. If creation
        // fails, the early return then leaves neither stderr captured nor the environment forced
        // for later tests in this process.
        std::string err = testing::internal::GetCapturedStderr();
        unsetenv("MESA_GL_VERSION_OVERRIDE");
        unsetenv("MESA_GLSL_VERSION_OVERRIDE");
        ASSERT_TRUE(created) << SDL_GetError();
        // Exactly one fallback line, newline included: a repeated or reworded message fails.
        EXPECT_EQ(countOf(err, "OpenGL 3.0 is not supported, falling back to GL 2.1\n"), 1) << err;
        EXPECT_TRUE(window.legacyContext);
        // 21 is the two-digit form of the forced 2.1.
        EXPECT_EQ(contextVersionGL(), 21);

        initExtensionsGL();
        // 2.1 has everything the engine draws with; the mipmap generator comes from the
        // framebuffer-object extension.
        EXPECT_NE(glGenerateMipmap, nullptr);
        EXPECT_NE(glCreateShader, nullptr);
        EXPECT_NE(glVertexAttribPointer, nullptr);
        EXPECT_NE(glBlendFuncSeparate, nullptr);
    }
}

// The whole program under both contexts: same picture, fallback line only under 2.1.
TEST(Context, TheDemoDrawsTheSameTriangleOnBothContexts) {
    if (!demoBuilt()) KELMAR_MISSING_PREREQUISITE("kelmar-demo is not part of this build");
    struct Case {
        const char* environment;
        bool legacy;
    };
    // The prefix becomes part of the shell command line, so the overrides reach only the child and
    // never this process. Its trailing space separates it from the program path, and the empty
    // prefix runs the demo unchanged.
    const Case cases[] = {{"", false},
                          {"MESA_GL_VERSION_OVERRIDE=2.1 MESA_GLSL_VERSION_OVERRIDE=120 ", true}};
    for (const Case& c : cases) {
        // Three frames and a probe; the checks below read the probe's report on standard output.
        ProgramRun run = runCommand(std::string(c.environment) + KELMAR_DEMO_PROGRAM + " --frames 3 --probe");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(countOf(run.err, "OpenGL 3.0 is not supported, falling back to GL 2.1\n"), c.legacy ? 1 : 0)
            << run.err;
        // The "gl 2.1 " report appears once under the forced context and never otherwise.
        EXPECT_EQ(countOf(run.out, "gl 2.1 "), c.legacy ? 1 : 0) << run.out;
        // The centroid of a red, green and blue triangle.
        EXPECT_EQ(countOf(run.out, "pixel 85 85 85\n"), 1) << run.out;
    }
}

TEST(Context, TheDemoRejectsBadArgumentsWithOneLine) {
    if (!demoBuilt()) KELMAR_MISSING_PREREQUISITE("kelmar-demo is not part of this build");
    // "many" is not a frame count, so the demo must refuse to start.
    ProgramRun run = runCommand(std::string(KELMAR_DEMO_PROGRAM) + " --frames many");
    EXPECT_EQ(run.exitCode, 2);
    // One newline in standard error means the refusal is a single line.
    EXPECT_EQ(countOf(run.err, "\n"), 1) << run.err;
    EXPECT_NE(run.err.find("--frames"), std::string::npos) << run.err;
}

} // namespace
