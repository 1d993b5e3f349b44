// kelmar-first: the first program on the engine. A chest on a lawn, a waving flag, the frame
// time in the corner. Arrows walk and turn, Space pauses the flag, F2 saves the picture.
//   kelmar-first                    runs until the window is closed
//   kelmar-first --frames N [--shot PATH]
//                                   draws N frames of exactly 1/60 s, saves the last as PATH
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "DataFolder.h"
#include "FirstScene.h"
#include "Screenshot.h"
#include "Shell.h"

int main(int argc, char** argv) {
    long frames = 0;
    std::string shot;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = std::strtol(argv[++i], nullptr, 10);
            if (frames <= 0) {
                std::fprintf(stderr, "kelmar-first: --frames needs a positive whole number\n");
                return 2;
            }
        } else if (std::strcmp(argv[i], "--shot") == 0 && i + 1 < argc) {
            shot = argv[++i];
        } else {
            std::fprintf(stderr, "kelmar-first: unknown argument \"%s\" (try --frames N, --shot PATH)\n",
                         argv[i]);
            return 2;
        }
    }
    // The screenshot path is the caller's, wherever the data folder turns out to be.
    if (!shot.empty()) shot = std::filesystem::absolute(shot).string();
    // Paths are relative to the project's root, which holds data/ (and tools/ for this program).
    const std::string missing = enterDataFolder(argv[0]);
    if (!missing.empty()) {
        std::fprintf(stderr, "kelmar-first: %s\n", missing.c_str());
        return 1;
    }

    FirstScene scene;
    ShellOptions options;
    options.title = "Kelmar: first program";
    options.width = 960;
    options.height = 540;
    options.clearColor[0] = 0.55f;
    options.clearColor[1] = 0.75f;
    options.clearColor[2] = 0.95f;
    if (frames > 0) options.fixedStep = 1.0f / 60.0f;
    // After each drawn frame, before the swap: the back buffer still holds the picture, which
    // the engine's saveScreenshot reads back and writes as a PNG (through a temporary file).
    options.afterFrame = [&](unsigned frame) {
        std::string error;
        if (scene.screenshotRequested) {
            scene.screenshotRequested = false;
            // first-0001.png, first-0002.png ...: an earlier run's pictures are kept.
            const std::string path = nextScreenshotPath(".", "first").filename().string();
            if (saveScreenshot(path, error))
                std::printf("saved %s\n", path.c_str());
            else
                std::fprintf(stderr, "kelmar-first: %s\n", error.c_str());
        }
        const bool last = frames > 0 && static_cast<long>(frame) + 1 >= frames;
        if (last && !shot.empty() && !saveScreenshot(shot, error))
            std::fprintf(stderr, "kelmar-first: %s\n", error.c_str());
        return !last;
    };
    // Frees the GPU copies while the context still exists.
    options.beforeContextRelease = [&] { scene.release(); };
    return runShell(scene, options);
}
