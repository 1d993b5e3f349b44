// One edit of the room editor as a player makes it, all of it within a frame's time: the step's
// copies of the room for undo, the records, the generated colliders, the collision mesh re-cut
// and uploaded. Then the same step undone.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "Diagnostics.h"
#include "RoomEditor.h"

namespace fs = std::filesystem;

namespace {

struct EditedCopy {
    fs::path dir;
    std::unique_ptr<Kelmar> game;
    std::unique_ptr<RoomEditor> editor;

    EditedCopy() {
        setDiagnosticsEnabled(false);
        fs::current_path(KELMAR_SOURCE_DIR);
        dir = fs::temp_directory_path() / ("kelmar-room-edit-bench-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::copy("data/Kelmar", dir, fs::copy_options::recursive);
        game = std::make_unique<Kelmar>();
        game->levelReport.out = nullptr;
        game->levelPath = (dir / "level.json").string();
        game->loadLevel(game->levelPath.c_str());
        game->currentRoom = game->roomsByName.at("room3.json");
        editor = std::make_unique<RoomEditor>(*game);
    }
    ~EditedCopy() {
        editor.reset();
        game.reset();
        fs::remove_all(dir);
        setDiagnosticsEnabled(true);
    }
};

// A solid box of the gate hall moved back and forth by half a unit.
void moveBox(benchmark::State& state) {
    EditedCopy copy;
    std::string message;
    copy.editor->selection = {{EditKind::box, 11}};
    float amount = 0.5f;
    for (auto _ : state) {
        if (!copy.editor->move(0, amount, message)) state.SkipWithError(message.c_str());
        amount = -amount;
    }
}
BENCHMARK(moveBox)->Unit(benchmark::kMillisecond);

void moveBoxAndUndo(benchmark::State& state) {
    EditedCopy copy;
    std::string message;
    copy.editor->selection = {{EditKind::box, 11}};
    for (auto _ : state) {
        if (!copy.editor->move(0, 0.5f, message)) state.SkipWithError(message.c_str());
        copy.editor->undo();
    }
}
BENCHMARK(moveBoxAndUndo)->Unit(benchmark::kMillisecond);

} // namespace
