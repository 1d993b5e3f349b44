// The curved-terrain scene drawn with OpenGL through the shell, driven by scripted keys, and
// its launcher.
#include <gtest/gtest.h>

#include "../support/RunCommand.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "GLExtensions.h"
#include "InputManager.h"
#include "Shell.h"
#include "Tarvik.h"

namespace {

namespace fs = std::filesystem;

struct Picture {
    int width = 1280, height = 720;
    std::vector<unsigned char> rgb;

    static Picture grab() {
        Picture p;
        p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, p.width, p.height, GL_RGB, GL_UNSIGNED_BYTE, p.rgb.data());
        return p;
    }
    // From the top-left corner, as a screenshot is viewed.
    std::array<int, 3> at(int x, int y) const {
        const unsigned char* q = &rgb[(static_cast<size_t>(height - 1 - y) * width + x) * 3];
        return {q[0], q[1], q[2]};
    }
    // The share of the pixels in the rows y0 to y1 for which `test` holds.
    double share(int y0, int y1, const std::function<bool(std::array<int, 3>)>& test) const {
        size_t n = 0, total = 0;
        for (int y = y0; y < y1; y += 2)
            for (int x = 0; x < width; x += 2, total++)
                n += test(at(x, y)) ? 1 : 0;
        return static_cast<double>(n) / static_cast<double>(total);
    }
    // For looking at: TARVIK_SHOTS=<folder> keeps each picture there as a PPM file.
    void keep(const std::string& name) const {
        const char* folder = std::getenv("TARVIK_SHOTS");
        if (!folder) return;
        std::ofstream out(fs::path(folder) / (name + ".ppm"), std::ios::binary);
        out << "P6\n" << width << " " << height << "\n255\n";
        for (int y = 0; y < height; y++)
            out.write(reinterpret_cast<const char*>(&rgb[static_cast<size_t>(height - 1 - y) * width * 3]),
                      width * 3);
    }
};

bool white(std::array<int, 3> c) {
    return c[0] > 245 && c[1] > 245 && c[2] > 245;
}
bool night(std::array<int, 3> c) {
    return c[0] < 70 && c[1] < 70 && c[2] < 90;
}
// Grass: a yellow-green, well above blue.
bool grass(std::array<int, 3> c) {
    return c[1] > c[2] + 25 && c[0] > c[2] + 15;
}
bool grey(std::array<int, 3> c) {
    return std::abs(c[0] - c[1]) < 14 && std::abs(c[1] - c[2]) < 14 && c[0] > 80 && c[0] < 235;
}

TEST(TarvikGL, ScriptedViewsOfTheLandscape) {
    using K = InputKey;
    // Keys held during frames [from, to).
    struct Hold {
        K key;
        unsigned from, to;
    };
    const std::vector<Hold> script = {
        {K::Space, 3, 4}, // orbit mode
        {K::Down, 4, 54}, // pitch -1 rad: the camera rises above the landscape
        {K::F2, 60, 61},  // orthographic
    };
    const std::map<unsigned, std::string> shots = {{2, "level"}, {58, "above"}, {63, "orthographic"}};

    unsigned frame = 0;
    inputManager.keyDown = [&](InputKey k) {
        for (const Hold& h : script)
            if (h.key == k && frame >= h.from && frame < h.to) return true;
        return false;
    };
    std::map<std::string, Picture> pictures;
    Tarvik scene;
    ShellOptions options;
    options.fixedStep = 0.02f;
    options.showError = [](const char* text) { ADD_FAILURE() << text; };
    options.afterFrame = [&](unsigned f) {
        auto shot = shots.find(f);
        if (shot != shots.end()) pictures[shot->second] = Picture::grab();
        frame = f + 1;
        return f < 63;
    };
    ASSERT_EQ(runShell(scene, options), 0);
    inputManager.keyDown = nullptr;
    ASSERT_EQ(pictures.size(), 3u);
    for (const auto& [name, p] : pictures)
        p.keep("tarvik-" + name);

    EXPECT_EQ(scene.cameraMode, 1);
    EXPECT_NEAR(scene.orbitPitch, -1, 1e-4);
    EXPECT_FALSE(scene.perspective);

    // At eye level: the clear colour above the horizon, the night sky below it at the sides,
    // the grass hill in front and the central room's grey walls standing on it.
    const Picture& level = pictures["level"];
    EXPECT_GT(level.share(0, 150, white), 0.95);
    EXPECT_TRUE(night(level.at(40, 450)));
    EXPECT_TRUE(night(level.at(1240, 450)));
    EXPECT_GT(level.share(560, 720, grass), 0.6);
    EXPECT_TRUE(grey(level.at(660, 250)));

    // From above, the sky quad fills the background and the landscape lies below the middle.
    const Picture& above = pictures["above"];
    EXPECT_LT(above.share(0, 720, white), 0.01);
    EXPECT_GT(above.share(0, 720, grass), 0.2);
    EXPECT_GT(above.share(0, 720, grey), 0.01);

    // The orthographic view, 52 units across, shows the same scene larger.
    const Picture& ortho = pictures["orthographic"];
    EXPECT_GT(ortho.share(0, 720, grey), 1.5 * above.share(0, 720, grey));
    EXPECT_LT(ortho.share(0, 720, night), 0.6 * above.share(0, 720, night));
}

// A data folder without the scene's files stops the start with exit code 1 and a message
// naming them (on standard error here: without a display no message box can be shown).
TEST(TarvikGL, LauncherNamesMissingFiles) {
    const fs::path folder =
        fs::temp_directory_path() / ("kelmar-tarvik-launcher-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder / "data");
    int exitCode = -1;
    const std::string out = runCommand(
        "cd " + folder.string() + " && env -u DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
            TARVIK_LAUNCHER + " --frames 3",
        exitCode);
    fs::remove_all(folder);
    EXPECT_EQ(exitCode, 1) << out;
    const std::string message = "An error occurred: Could not initialize the application\n"
                                "Image \"data/wall.bmp\": cannot be opened\n";
    EXPECT_NE(out.find(message), std::string::npos) << out;
    EXPECT_NE(out.find("\ndata/shaders/conveyor-map.frag: cannot be opened\n"), std::string::npos) << out;
}

} // namespace
