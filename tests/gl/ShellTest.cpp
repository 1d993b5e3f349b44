#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "AudioEngine.h"
#include "Image.h"
#include "ClientWindowEventHandler.h"
#include "GLShader.h"
#include "GLTestUtil.h"
#include "Shell.h"
#include "SoundEvent.h"

namespace {

// Records what the shell asks of it, and what the world looked like at that moment.
struct Recorder : ClientWindowEventHandler {
    std::vector<std::string> calls;
    std::vector<float> dts;
    std::vector<double> prepareTimes;
    bool initResult = true;

    Recorder() { app = this; }
    static std::string audio() { return SDL_WasInit(SDL_INIT_AUDIO) ? " audio" : ""; }
    bool init() {
        bool ready = Renderer::renderer.window != nullptr && SDL_GL_GetCurrentContext() != nullptr &&
                     Shader::bound == nullptr;
        calls.push_back(std::string("init") + (ready ? " ready" : "") + audio());
        return initResult;
    }
    void onResize(int w, int h) {
        calls.push_back("resize " + std::to_string(w) + "x" + std::to_string(h) + audio());
    }
    void prepare(float dt) {
        calls.push_back("prepare" + audio());
        dts.push_back(dt);
        prepareTimes.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count());
    }
    void render() { calls.push_back("render"); }
};

void pushQuit() {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void pushEscape() {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&e);
}

TEST(Shell, StartsInOrderRunsFramesAndExitsWithZeroOnClose) {
    Recorder game;
    ShellOptions options;
    options.showError = [](const char* text) { ADD_FAILURE() << text; };
    options.afterFrame = [](unsigned frame) {
        if (frame == 3) pushQuit();
        return true;
    };
    EXPECT_EQ(runShell(game, options), 0);

    const std::vector<std::string> start = {"resize 1280x720", "init ready", "resize 1280x720",
                                            "prepare audio", "render"};
    ASSERT_GE(game.calls.size(), start.size());
    EXPECT_EQ(std::vector<std::string>(game.calls.begin(), game.calls.begin() + 5), start);
    // Frames 0 to 3; the pass in which the close was handled draws nothing more.
    EXPECT_EQ(game.dts.size(), 4u);
    for (float dt : game.dts)
        EXPECT_GE(dt, 0.012f);
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO)) << "the audio engine is stopped after the loop";
    EXPECT_EQ(Renderer::renderer.window, nullptr);
}

TEST(Shell, StartupFailuresShowTheirMessageAndExitWithOne) {
    struct Case {
        const char* name;
        const char* videoDriver;
        bool initResult;
        const char* message;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"window",
         "no-such-driver",
         true,
         "OpenGL is not available: no window with an OpenGL context could be made",
         {}},
        {"application",
         nullptr,
         false,
         "Could not initialize the application",
         {"resize 1280x720", "init ready"}},
    };
    for (const Case& c : cases) {
        // Video stays up once a window has existed in this process (CTest runs each test
        // alone, a whole-binary run does not): the driver setting can then no longer fail.
        if (c.videoDriver && SDL_WasInit(SDL_INIT_VIDEO)) {
            std::printf("skipped the %s case: SDL video is already up in this process\n", c.name);
            continue;
        }
        if (c.videoDriver) setenv("SDL_VIDEODRIVER", c.videoDriver, 1);
        Recorder game;
        game.initResult = c.initResult;
        std::vector<std::string> shown;
        ShellOptions options;
        options.showError = [&](const char* text) { shown.push_back(text); };
        // Should a frame loop start after all, it ends at once instead of waiting for a close.
        options.afterFrame = [](unsigned) { return false; };
        int code = runShell(game, options);
        unsetenv("SDL_VIDEODRIVER");
        EXPECT_EQ(code, 1) << c.name;
        EXPECT_EQ(shown, std::vector<std::string>{c.message}) << c.name;
        EXPECT_EQ(game.calls, c.calls) << c.name << ": no frame, no audio";
    }
}

// Escape pauses: while paused the game gets no frame, and the first frame afterwards is a
// normal short one rather than the length of the pause.
TEST(Shell, APauseWithEscapeNeverReachesTheGame) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
    Recorder game;
    ShellOptions options;
    options.afterFrame = [](unsigned frame) {
        if (frame == 2) {
            pushEscape();
            SDL_AddTimer(
                400,
                [](Uint32, void*) -> Uint32 {
                    pushEscape();
                    return 0;
                },
                nullptr);
        }
        if (frame == 4) pushQuit();
        return true;
    };
    EXPECT_EQ(runShell(game, options), 0);
    ASSERT_GE(game.dts.size(), 4u);
    EXPECT_GE(game.prepareTimes[3] - game.prepareTimes[2], 0.35) << "the pause lasted";
    EXPECT_GE(game.dts[3], 0.012f);
    EXPECT_LT(game.dts[3], 0.1f) << "paused time was passed to the game";
    SDL_QuitSubSystem(SDL_INIT_TIMER);
}

void pushKey(SDL_Keycode key) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

// An application with notices: it hears the sound events and records the notices it draws.
struct Noticer : Recorder {
    std::vector<SoundEvent> soundEvents;
    std::vector<std::string> notices;
    void render() {
        Recorder::render();
        Renderer::renderer.clear();
    }
    void drawNotice(const std::string& text, float opacity) {
        if (notices.empty() || notices.back() != text) notices.push_back(text);
        EXPECT_GT(opacity, 0.0f) << text;
    }
};

// M, Escape and F12 while paused each put their line over the game; the paused game is drawn
// again (render without prepare), so F12 saves its picture rather than a black one.
TEST(Shell, PauseMuteAndScreenshotsAreToldOnScreenAndThePausedFrameIsSaved) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("kelmar-shell-notices-" + std::to_string(getpid()));
    std::filesystem::remove_all(home);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    Noticer game;
    ShellOptions options;
    options.clearColor[0] = 0.2f;
    options.clearColor[1] = 0.4f;
    options.clearColor[2] = 0.6f;
    options.afterFrame = [](unsigned frame) {
        if (frame == 1) pushKey(SDLK_m);
        if (frame == 3) {
            pushEscape();
            SDL_AddTimer(
                200,
                [](Uint32, void*) -> Uint32 {
                    pushKey(SDLK_F12);
                    return 0;
                },
                nullptr);
            SDL_AddTimer(
                500,
                [](Uint32, void*) -> Uint32 {
                    pushEscape();
                    return 0;
                },
                nullptr);
        }
        if (frame == 6) pushQuit();
        return true;
    };
    EXPECT_EQ(runShell(game, options), 0);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    SDL_QuitSubSystem(SDL_INIT_TIMER);

    EXPECT_EQ(game.notices,
              (std::vector<std::string>{"Sound off", "Paused", "Screenshot saved: kelmar-0001.png"}));
    unsigned pausedRenders = 0;
    for (size_t i = 1; i < game.calls.size(); ++i)
        if (game.calls[i] == "render" && game.calls[i - 1] == "render") ++pausedRenders;
    EXPECT_GT(pausedRenders, 3u) << "the paused game was not drawn";
    EXPECT_EQ(game.dts.size(), 7u) << "the paused game was prepared";

    const std::filesystem::path shot = home / "data/kelmar/screenshots/kelmar-0001.png";
    unsigned short w = 0, h = 0;
    unsigned char* pixels = Image::loadPNG(shot.c_str(), &w, &h);
    ASSERT_NE(pixels, nullptr) << shot;
    EXPECT_EQ(w, 1280);
    const unsigned char* centre = pixels + (size_t(h / 2) * w + w / 2) * 4;
    EXPECT_NEAR(centre[0], 51, 2);
    EXPECT_NEAR(centre[1], 102, 2);
    EXPECT_NEAR(centre[2], 153, 2);
    delete[] pixels;
    std::filesystem::remove_all(home);
}

TEST(Shell, FixedStepRunsAScriptedNumberOfFrames) {
    Recorder game;
    ShellOptions options;
    options.fixedStep = 0.02f;
    options.afterFrame = [](unsigned frame) { return frame < 9; };
    EXPECT_EQ(runShell(game, options), 0);
    ASSERT_EQ(game.dts.size(), 10u);
    for (float dt : game.dts)
        EXPECT_EQ(dt, 0.02f);
}

TEST(Shell, WithoutADisplayTheErrorGoesToStandardError) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    testing::internal::CaptureStderr();
    showStartupError("Could not initialize the application");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countOf(err, "An error occurred: Could not initialize the application\n"), 1) << err;
}

TEST(AudioEngine, StartsTwoChannelsOfSilenceAndAFailureIsHarmless) {
    struct Case {
        const char* driver;
        bool runs;
    };
    for (const Case& c : {Case{"dummy", true}, Case{"no-such-driver", false}}) {
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        AudioEngine audio;
        int result = audio.init(AudioEngine::CLIP_ROUNDOFF, AudioEngine::AUTO, AudioEngine::AUTO,
                                AudioEngine::AUTO, 2);
        EXPECT_EQ(result == 0, c.runs) << c.driver;
        EXPECT_EQ(audio.isRunning(), c.runs) << c.driver;
        if (c.runs) {
            EXPECT_EQ(audio.channels, 2);
            EXPECT_GT(audio.sampleRate, 0);
            EXPECT_GT(audio.bufferSize, 0);
        }
        audio.deinit();
        EXPECT_FALSE(audio.isRunning());
        EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO)) << c.driver;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// A program's own window, and its hook to free GPU objects: it runs once, after the last frame,
// with the context still current, so a buffer made in init can be deleted for real.
TEST(Shell, TakesAProgramsWindowAndRunsItsHookWhileTheContextExists) {
    struct Program : Recorder {
        GLuint buffer = 0;
        std::string title;
        int width = 0, height = 0;
        unsigned char clearPixel[4] = {};
        bool init() {
            glGenBuffers(1, &buffer);
            glBindBuffer(GL_ARRAY_BUFFER, buffer);
            SDL_Window* window = SDL_GL_GetCurrentWindow();
            title = SDL_GetWindowTitle(window);
            SDL_GetWindowSize(window, &width, &height);
            return true;
        }
        void render() {
            Renderer::renderer.clear();
            glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, clearPixel);
        }
    } program;
    int hookRuns = 0;
    bool contextCurrent = false, bufferExisted = false, bufferDeleted = false;
    ShellOptions options;
    options.showError = [](const char* text) { ADD_FAILURE() << text; };
    options.title = "first program";
    options.width = 640;
    options.height = 360;
    options.clearColor[0] = 0.0f;
    options.clearColor[1] = 0.5f;
    options.clearColor[2] = 1.0f;
    options.afterFrame = [](unsigned frame) {
        if (frame == 1) pushQuit();
        return true;
    };
    options.beforeContextRelease = [&] {
        ++hookRuns;
        contextCurrent = SDL_GL_GetCurrentContext() != nullptr;
        auto isBuffer = glFunction<PFNGLISBUFFERPROC>("glIsBuffer");
        bufferExisted = isBuffer(program.buffer) == GL_TRUE;
        glDeleteBuffers(1, &program.buffer);
        bufferDeleted = isBuffer(program.buffer) == GL_FALSE;
    };
    EXPECT_EQ(runShell(program, options), 0);
    EXPECT_EQ(program.title, "first program");
    EXPECT_EQ(program.width, 640);
    EXPECT_EQ(program.height, 360);
    EXPECT_EQ(program.clearPixel[0], 0);
    EXPECT_NEAR(program.clearPixel[1], 128, 1);
    EXPECT_EQ(program.clearPixel[2], 255);
    EXPECT_EQ(hookRuns, 1);
    EXPECT_TRUE(contextCurrent);
    EXPECT_NE(program.buffer, 0u);
    EXPECT_TRUE(bufferExisted && bufferDeleted) << "the buffer was deleted while its context existed";
}

// F12 saves the drawn frame into the user's screenshots folder without overwriting, M mutes
// an application that makes sound and the choice lands in the settings file.
TEST(Shell, F12SavesTheFrameAndMTogglesTheRememberedMute) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("kelmar-shell-" + std::to_string(::getpid()));
    fs::remove_all(root);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    const fs::path shots = root / "data/kelmar/screenshots";
    fs::create_directories(shots);
    std::ofstream(shots / "kelmar-0001.png") << "an earlier picture";

    struct Noisy : Recorder {
        std::vector<SoundEvent> soundEvents;
        void render() {
            glClearColor(0, 0, 1, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
    } game;
    ShellOptions options;
    options.showError = [](const char* text) { ADD_FAILURE() << text; };
    options.afterFrame = [](unsigned frame) {
        if (frame == 1) {
            SDL_Event e;
            SDL_zero(e);
            e.type = SDL_KEYDOWN;
            for (SDL_Keycode key : {SDLK_F12, SDLK_m}) {
                e.key.keysym.sym = key;
                SDL_PushEvent(&e);
            }
        }
        if (frame == 3) pushQuit();
        return true;
    };
    testing::internal::CaptureStdout();
    EXPECT_EQ(runShell(game, options), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");

    EXPECT_EQ(readFile(shots / "kelmar-0001.png"), "an earlier picture");
    const fs::path shot = shots / "kelmar-0002.png";
    EXPECT_NE(out.find("screenshot: " + shot.string() + "\n"), std::string::npos) << out;
    unsigned short w = 0, h = 0;
    std::unique_ptr<unsigned char[]> rgba(Image::loadPNG(shot.c_str(), &w, &h));
    ASSERT_TRUE(rgba) << Image::lastError.line();
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    EXPECT_EQ(rgba[0], 0);
    EXPECT_EQ(rgba[2], 255) << "the frame drawn, blue";
    EXPECT_EQ(readFile(root / "config/kelmar/settings.json"), "{\"muted\": true}\n");
    fs::remove_all(root);
}

// A 960 x 600 window goes to borderless full screen on the 1280 x 720 display (F11) and back
// (F11) to its own size: the application hears every new size, and the picture F12 saves has
// that size and is drawn to its corners.
TEST(Shell, ResizedAndFullScreenWindowsAreDrawnAndSavedAtTheirSize) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("kelmar-shape-" + std::to_string(::getpid()));
    fs::remove_all(root);
    setenv("XDG_DATA_HOME", root.c_str(), 1);
    const fs::path shots = root / "kelmar/screenshots";

    struct Program : Recorder {
        int width = 0, height = 0;
        Program() { app = this; }
        void onResize(int w, int h) {
            width = w;
            height = h;
            Renderer::renderer.viewPort(0, 0, w, h);
        }
        void render() {
            glClearColor(0, 0, 1, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
    } program;
    auto pushKey = [](SDL_Keycode key) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    };
    // Each step waits for the size its predecessor asked for (the X server answers in its own
    // time) and two more frames (the driver takes the new size of the drawable at a swap), then
    // saves a picture and asks for the next shape.
    struct Step {
        int width, height;
        SDL_Keycode next;
    };
    const Step steps[] = {{960, 600, SDLK_F11}, {1280, 720, SDLK_F11}, {960, 600, 0}};
    size_t step = 0;
    unsigned framesAtSize = 0;
    ShellOptions options;
    options.showError = [](const char* text) { ADD_FAILURE() << text; };
    options.width = 960;
    options.height = 600;
    options.afterFrame = [&](unsigned frame) {
        const bool reached = step < std::size(steps) && program.width == steps[step].width &&
                             program.height == steps[step].height;
        framesAtSize = reached ? framesAtSize + 1 : 0;
        if (framesAtSize == 3) pushKey(SDLK_F12);
        if (framesAtSize == 4) {
            if (steps[step].next != 0) pushKey(steps[step].next);
            ++step;
            framesAtSize = 0;
        }
        if (step == std::size(steps) || frame == 600) pushQuit();
        return true;
    };
    testing::internal::CaptureStdout();
    EXPECT_EQ(runShell(program, options), 0);
    testing::internal::GetCapturedStdout();
    unsetenv("XDG_DATA_HOME");

    ASSERT_EQ(step, std::size(steps))
        << "stopped waiting at step " << step << ", the window is " << program.width << "x" << program.height;
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        const fs::path shot = shots / ("kelmar-000" + std::to_string(i + 1) + ".png");
        unsigned short w = 0, h = 0;
        std::unique_ptr<unsigned char[]> rgba(Image::loadPNG(shot.c_str(), &w, &h));
        ASSERT_TRUE(rgba) << Image::lastError.line();
        EXPECT_EQ(w, steps[i].width);
        EXPECT_EQ(h, steps[i].height);
        const size_t last = (size_t(w) * h - 1) * 4;
        EXPECT_EQ(rgba[2], 255) << "the first corner drawn";
        // On a bare X server (no window manager, as under Xvfb) SDL reports the desktop's size
        // for full screen but the X window keeps its own, so only the framed pictures are
        // whole there; a desktop's window manager makes the full-screen one whole too.
        if (steps[i].width == 960) {
            EXPECT_EQ(rgba[last + 2], 255) << "the opposite corner drawn";
        }
    }
    fs::remove_all(root);
}

} // namespace
