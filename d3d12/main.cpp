// kelmardx: the underwater game on Direct3D 12. The frame loop is the shell's (gl/Shell.cpp) in
// this edition's window (ShellDX12.cpp), at the game's size and title.
#include <windows.h>

#include <memory>
#include <string>

#include "DataFolder.h"
#include "EditorApp.h"
#include "Kelmar.h"
#include "Platform.h"
#include "Shell.h"
#include "WideText.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    attachParentConsole();
    const std::string missing = enterDataFolder(programPath().parent_path());
    if (!missing.empty()) {
        showErrorBox(missing);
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
        showErrorBox(message);
    };
    return runShell(app, options);
}
