// kelmar-example: the car-dodging game in the game's window, in place of the underwater game.
#include <string>

#include "DataFolder.h"
#include "Example.h"
#include "Shell.h"

int main(int, char** argv) {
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
    return runShell(game, options);
}
