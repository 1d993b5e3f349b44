// The car-dodging game in a real window through the shell, with OpenGL under Xvfb: keys come
// through the key-state source the way real keys do, and the pictures are read back.
#include <gtest/gtest.h>

#include "../support/RunCommand.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "Example.h"
#include "GLExtensions.h"
#include "InputManager.h"
#include "Shell.h"

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    // (x, y) from the bottom-left corner.
    std::array<int, 3> at(int x, int y) const {
        const unsigned char* p = &rgb[3 * (size_t(y) * width + x)];
        return {p[0], p[1], p[2]};
    }
    // KELMAR_SHOT_DIR keeps the pictures for a look (binary PPM).
    void keep(const std::string& name) const {
        const char* dir = std::getenv("KELMAR_SHOT_DIR");
        if (!dir) return;
        std::ofstream out(std::string(dir) + "/" + name + ".ppm", std::ios::binary);
        out << "P6\n" << width << " " << height << "\n255\n";
        for (int y = height - 1; y >= 0; --y)
            out.write(reinterpret_cast<const char*>(&rgb[3 * size_t(y) * width]), 3 * width);
    }
};

Picture readBackBuffer() {
    Picture p;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    p.width = viewport[2];
    p.height = viewport[3];
    p.rgb.resize(size_t(p.width) * p.height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, p.width, p.height, GL_RGB, GL_UNSIGNED_BYTE, p.rgb.data());
    return p;
}

// Screen pixel of a play-field point: the field is 52 x 29.25 units centred on the window.
std::array<int, 2> toScreen(float x, float y) {
    return {int(640 + x * 1280 / 52), int(360 + y * 720 / 29.25f)};
}

TEST(ExampleGL, TitleScreenThenAnEasyGameWithTheTruckSteeredRight) {
    Example game;
    unsigned frame = 0;
    // F1 (easy: three lives) a little after the second the title waits for, Space a second
    // later, then Right for 0.8 s, out of the way of the first scripted cars.
    inputManager.keyDown = [&frame](InputKey k) {
        if (k == InputKey::F1) return frame >= 55 && frame < 58;
        if (k == InputKey::Space) return frame >= 120 && frame < 123;
        if (k == InputKey::Right) return frame >= 250 && frame < 290;
        return false;
    };
    Picture title, play;
    ShellOptions options;
    options.fixedStep = 0.02f;
    options.showError = [](const char* text) { ADD_FAILURE() << text; };
    options.afterFrame = [&](unsigned f) {
        frame = f + 1;
        if (f == 5) title = readBackBuffer();
        if (f == 349) play = readBackBuffer();
        return f < 349;
    };
    EXPECT_EQ(runShell(game, options), 0);
    inputManager.keyDown = nullptr;
    title.keep("example-title");
    play.keep("example-play");
    ASSERT_EQ(title.width, 1280);
    ASSERT_EQ(play.width, 1280);
    EXPECT_TRUE(game.problems.empty());

    // The grass beside the road: red-tinted grey on the title screen, green in play.
    auto grassTitle = title.at(100, 300);
    EXPECT_GT(grassTitle[0], grassTitle[1] + 20);
    auto grassPlay = play.at(100, 300);
    EXPECT_GT(grassPlay[1], grassPlay[0] + 20);
    EXPECT_GT(grassPlay[1], grassPlay[2] + 20);
    // The title panel is dark in the middle of the window; the road there is grey in play.
    auto panel = title.at(290, 260);
    EXPECT_LT(panel[0] + panel[1] + panel[2], 150);
    auto road = play.at(560, 600);
    EXPECT_NEAR(road[0], road[2], 25);
    EXPECT_GT(road[0], 50);
    EXPECT_LT(road[0], 150);

    // The truck drove right at 10.4 units a second, and its light body shows there, crossed
    // at most once by the thin spinning bar.
    ASSERT_TRUE(game.playing);
    EXPECT_FALSE(game.gameOver);
    // Three hearts in the top-left corner of the overlay, 60 pixels apart.
    ASSERT_EQ(game.lives, 3);
    for (int x : {80, 140, 200}) {
        auto heart = play.at(x, 570);
        EXPECT_GT(heart[0], 150) << x;
        EXPECT_LT(heart[1], 100) << x;
    }
    auto afterHearts = play.at(260, 570);
    EXPECT_GT(afterHearts[1], afterHearts[0]) << "grass, not a fourth heart";
    EXPECT_NEAR(game.player.x(), 8.32f, 0.05f);
    int bright = 0;
    for (float dx : {-0.7f, 0.7f})
        for (float dy : {-1.2f, 1.0f}) {
            auto [x, y] = toScreen(game.player.x() + dx, game.player.y() + dy);
            auto body = play.at(x, y);
            if (body[0] > 140 && body[1] > 140 && body[2] > 140) ++bright;
        }
    EXPECT_GE(bright, 3);
}

// A cars file that does not parse stops the start with exit code 1 and a message naming it (on
// standard error here: without a display no message box can be shown).
TEST(ExampleGL, LauncherNamesABrokenCarsFile) {
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::temp_directory_path() / ("kelmar-example-launcher-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "data");
    for (const auto& entry : fs::directory_iterator(fs::path(KELMAR_SOURCE_DIR) / "data"))
        if (entry.path().filename() != "cars.json")
            fs::create_symlink(entry.path(), folder / "data" / entry.path().filename());
    std::ofstream(folder / "data/cars.json") << "{\"cars\": [";
    int exitCode = -1;
    const std::string out = runCommand(
        "cd " + folder.string() + " && env -u DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
            EXAMPLE_LAUNCHER + " --frames 3",
        exitCode);
    fs::remove_all(folder);
    EXPECT_EQ(exitCode, 1) << out;
    EXPECT_NE(out.find("An error occurred: Could not initialize the application\n"
                       "data/cars.json: is not valid JSON ("),
              std::string::npos)
        << out;
}

} // namespace
