// spinner: a textured cube turning, and a line of text. `spinner --frames N` draws N frames of
// 1/60 s and stops.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Shell.h"
#include "Spinner.h"

int main(int argc, char** argv) {
    ShellOptions options;
    options.title = "spinner";
    options.width = 640;
    options.height = 480;
    long frames = 0;
    if (argc == 3 && std::strcmp(argv[1], "--frames") == 0) {
        frames = std::strtol(argv[2], nullptr, 10);
        options.fixedStep = 1.0f / 60.0f;
    }
    if (argc != 1 && frames <= 0) {
        std::fprintf(stderr, "spinner: the only option is --frames N (a positive whole number)\n");
        return 2;
    }

    Spinner scene(SPINNER_DATA, KELMAR_DATA);
    // false after the last frame asked for: the shell stops.
    options.afterFrame = [&](unsigned frame) { return frames == 0 || static_cast<long>(frame) + 1 < frames; };
    options.beforeContextRelease = [&] { scene.release(); };
    return runShell(scene, options);
}
