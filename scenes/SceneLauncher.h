#pragma once

// The shell of a program that runs one scene in the game's window instead of the underwater
// game: `NAME [--frames N]`, where --frames closes the window after N drawn frames. A start-up
// failure shows the shell's message with the scene's `problems` (one per missing or broken file)
// under it and ends with exit code 1; bad arguments end with one line and exit code 2.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DataFolder.h"
#include "Shell.h"

// A count of frames: digits only, at least 1.
inline bool parseFrameCount(const char* text, unsigned long& frames) {
    if (text == nullptr || *text < '0' || *text > '9') return false;
    char* end = nullptr;
    errno = 0;
    frames = std::strtoul(text, &end, 10);
    return errno == 0 && *end == '\0' && frames > 0;
}

template <class Scene> int runSceneProgram(const char* name, int argc, char** argv) {
    unsigned long frames = 0;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--frames") == 0) {
            if (!parseFrameCount(i + 1 < argc ? argv[i + 1] : nullptr, frames)) {
                std::fprintf(stderr, "%s: --frames needs a whole number of frames above 0\n", name);
                return 2;
            }
            i++;
        } else {
            std::fprintf(stderr, "%s: unknown argument \"%s\" (usage: %s [--frames N])\n", name, argv[i],
                         name);
            return 2;
        }
    }

    std::string missing = enterDataFolder(argv[0]);
    if (!missing.empty()) {
        showStartupError(missing.c_str());
        return 1;
    }

    Scene scene;
    ShellOptions options;
    options.showError = [&scene](const char* text) {
        std::string message = text;
        for (const std::string& line : scene.problems)
            message += "\n" + line;
        showStartupError(message.c_str());
    };
    if (frames > 0) options.afterFrame = [frames](unsigned frame) { return frame + 1 < frames; };
    return runShell(scene, options);
}
