#pragma once

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "Diagnostics.h"
#include "LevelFixture.h"
#include "RoomEditor.h"

// "" when the texts are equal, else the first line where they differ: the room texts are long.
inline std::string firstDifference(const std::string& a, const std::string& b) {
    if (a == b) return "";
    std::istringstream x(a), y(b);
    std::string p, q;
    for (int line = 1;; ++line) {
        const bool more = static_cast<bool>(std::getline(x, p)),
                   moreToo = static_cast<bool>(std::getline(y, q));
        if (p != q || more != moreToo) return "line " + std::to_string(line) + ": " + p + " | " + q;
    }
}

// A temporary copy of the shipped level, loaded on the headless backend, with an editor on one
// of its rooms.
struct EditedLevel {
    LevelDir dir;
    std::unique_ptr<Kelmar> game;
    std::unique_ptr<RoomEditor> editor;

    explicit EditedLevel(const std::string& roomName) {
        setDiagnosticsEnabled(false);
        fs::copy("data/Kelmar", dir.dir, fs::copy_options::recursive);
        game = loadGame(dir.path("level.json"));
        game->levelPath = dir.path("level.json");
        game->currentRoom = game->roomsByName.at(roomName);
        editor = std::make_unique<RoomEditor>(*game);
    }

    Kelmar::Room& room() const { return *game->currentRoom; }

    // The room as the room writer writes it: what saving would put in its file.
    std::string text(Kelmar::Room& which) const {
        Kelmar::TexturesByPath textures;
        Kelmar::DisplayablesByName displayables;
        game->levelTables(game->levelPath.c_str(), textures, displayables);
        const std::string out = dir.path("written.json");
        LevelReport report;
        report.out = nullptr;
        EXPECT_TRUE(which.toJson(out.c_str(), &textures, &displayables, game->roomsByName, &report));
        EXPECT_TRUE(report.empty()) << listProblems(report);
        std::ifstream in(out);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string text() const { return text(room()); }

    int displayableIndex(const std::string& name) const {
        Kelmar::TexturesByPath textures;
        Kelmar::DisplayablesByName displayables;
        game->levelTables(game->levelPath.c_str(), textures, displayables);
        return static_cast<int>(displayables.at(name) - game->levelDisplayables.get());
    }

    // The index of the static object with that id, -1 when none.
    int objectNamed(const std::string& id) const {
        for (uint32_t i = 0; i < room().staticObjectCount; ++i)
            if (room().staticObjects[i].id == id) return static_cast<int>(i);
        return -1;
    }
};
