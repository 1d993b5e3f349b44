// kelmar-example: the car-dodging game in the game's window, in place of the underwater game.
// The arrows drive the truck, Space starts a game, F1 switches easy and hard, F2 normal and
// random mode.
//
//   kelmar-example [--frames N]     --frames closes the window after N drawn frames
//
// screenshot.png (half size) is a game in easy mode a few seconds after Space: the truck
// steered to the right lane, the bar spinning about it, a car coming down, three hearts and the
// distance, multiplier and points along the left edge.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DataFolder.h"
#include "Example.h"
#include "Shell.h"

namespace {

// A count of frames: digits only, at least 1.
bool parseFrames(const char* text, unsigned long& frames) {
    if (text == nullptr || *text < '0' || *text > '9') return false;
    char* end = nullptr;
    errno = 0;
    frames = std::strtoul(text, &end, 10);
    return errno == 0 && *end == '\0' && frames > 0;
}

} // namespace

int main(int argc, char** argv) {
    unsigned long frames = 0;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--frames") == 0) {
            if (!parseFrames(i + 1 < argc ? argv[i + 1] : nullptr, frames)) {
                std::fprintf(stderr, "kelmar-example: --frames needs a whole number of frames above 0\n");
                return 2;
            }
            i++;
        } else {
            std::fprintf(stderr,
                         "kelmar-example: unknown argument \"%s\" (usage: kelmar-example [--frames N])\n",
                         argv[i]);
            return 2;
        }
    }

    std::string missing = enterDataFolder(argv[0]);
    if (!missing.empty()) {
        showStartupError(missing.c_str());
        return 1;
    }

    Example game;
    ShellOptions options;
    // A start-up failure says which files were missing or broken, under the shell's own message.
    options.showError = [&game](const char* text) {
        std::string message = text;
        for (const std::string& line : game.problems)
            message += "\n" + line;
        showStartupError(message.c_str());
    };
    if (frames > 0) options.afterFrame = [frames](unsigned frame) { return frame + 1 < frames; };
    return runShell(game, options);
}
