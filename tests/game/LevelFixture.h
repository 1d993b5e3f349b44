#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <cctype>
#include <chrono>

#include <gtest/gtest.h>

#include "Kelmar.h"

namespace fs = std::filesystem;

// Tells apart the folders of test programs run side by side.
inline const std::string& runToken() {
    static const std::string token =
        std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    return token;
}

// A scratch folder per test, removed afterwards; fixture levels are copied into it so the
// collision-mesh caches they produce never land in the source tree.
class LevelDir {
public:
    fs::path dir;

    explicit LevelDir(const std::string& fixture = "") {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "-" + test->name();
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
        dir = fs::temp_directory_path() / ("kelmar-level-" + runToken() + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (!fixture.empty())
            fs::copy(fs::path("tests/game/fixtures") / fixture, dir, fs::copy_options::recursive);
    }
    ~LevelDir() {
        std::error_code ignored;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir, ignored);
    }

    std::string path(const std::string& file) const { return (dir / file).string(); }

    void write(const std::string& file, const std::string& text) const {
        std::ofstream out(dir / file, std::ios::binary);
        out << text;
    }
};

// The game object is large (nine rooms of fixed tables), so it lives on the heap in tests.
inline std::unique_ptr<Kelmar> loadGame(const std::string& levelPath) {
    auto game = std::make_unique<Kelmar>();
    game->levelReport.out = nullptr;
    game->loadLevel(levelPath.c_str());
    return game;
}

// True when the report holds a problem for that member whose message contains fragment.
inline bool hasProblem(const LevelReport& report, const std::string& member, const std::string& fragment) {
    for (const LevelProblem& p : report.problems)
        if (p.member == member && p.message.find(fragment) != std::string::npos) return true;
    return false;
}

inline std::string listProblems(const LevelReport& report) {
    std::string text;
    for (const LevelProblem& p : report.problems)
        text += LevelReport::format(p) + "\n";
    return text;
}

// A one-room level around the given room members (everything inside "room": { ... }), with
// the fixtures' triangle mesh as the displayable "thing" and the texture "data/grass.png".
inline std::string oneRoomLevel(const LevelDir& dir, const std::string& roomMembers) {
    dir.write("level.json", R"({"level": {"rooms": ["room.json", "other.json"],
        "textures": [{"path": "data/grass.png"}],
        "displayables": [{"name": "thing", "modelPath": "tests/game/fixtures/tri.json",
                          "texturePath": "data/grass.png"}]}})");
    dir.write("other.json",
              R"({"room": {"left": 0, "right": 10, "bottom": 0, "top": 10, "staticObjects": []}})");
    dir.write("room.json", "{\"room\": {\"left\": 0, \"right\": 100, \"bottom\": 0, \"top\": 100" +
                               std::string(roomMembers.empty() ? "" : ", ") + roomMembers + "}}");
    return dir.path("level.json");
}
