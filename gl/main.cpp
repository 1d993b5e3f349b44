// OpenGL edition only: needs the OpenGL window (SDL2, or Win32 + WGL).
// kelmargl: the underwater game in its window.
#include <memory>
#include <string>

#include "DataFolder.h"
#include "EditorApp.h"
#include "Kelmar.h"
#include "Shell.h"

int main(int, char** argv) {
#ifdef _WIN32
    attachParentConsole();
#endif
    std::string missing = enterDataFolder(argv[0]);
    if (!missing.empty()) {
        showStartupError(missing.c_str());
        return 1;
    }

    // On the heap: the game holds its rooms' tables in place, half a megabyte.
    auto game = std::make_unique<Kelmar>();
    EditorApp app(*game);
    ShellOptions options;
    // A level that cannot be loaded says why, under the shell's own message.
    options.showError = [&game](const char* text) {
        std::string message = text;
        for (const LevelProblem& p : game->levelReport.problems)
            message += "\n" + LevelReport::format(p);
        showStartupError(message.c_str());
    };
    return runShell(app, options);
}
