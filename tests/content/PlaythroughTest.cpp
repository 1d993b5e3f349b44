// The adventure from the first room to the treasure vault, played without a GPU from the key
// script next to this file: by kelmar-replay, whose trace tells where the diver went and what it
// held, and in the game itself where the rooms' state matters. A change to the level or the game
// that breaks the way through fails here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

#include <rapidjson/document.h>

#include "InputManager.h"
#include "Kelmar.h"
#include "KeyScript.h"
#include "LevelRooms.h"

namespace fs = std::filesystem;

namespace {

struct Frame {
    std::string room;
    std::set<std::string> keys;
};

std::vector<Frame> playAdventure() {
    fs::path trace =
        fs::temp_directory_path() / ("kelmar-playthrough-" + std::to_string(::getpid()) + ".jsonl");
    std::string command = std::string("\"") + KELMAR_REPLAY_HEADLESS +
                          "\" --dt 0.012 --frames 4100 --script tests/content/playthrough.keys --trace \"" +
                          trace.string() + "\" > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<Frame> frames;
    std::ifstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        rapidjson::Document d;
        d.Parse(line.c_str());
        if (d.HasParseError() || !d.IsObject()) {
            ADD_FAILURE() << "trace line is not JSON: " << line;
            break;
        }
        Frame f;
        if (d["room"].IsString()) f.room = d["room"].GetString();
        for (const auto& k : d["keys"].GetArray())
            f.keys.insert(k.GetString());
        frames.push_back(f);
    }
    fs::remove(trace);
    return frames;
}

} // namespace

TEST(Playthrough, ReachesTheTreasureVaultThroughEveryRoomWithAllFourKeys) {
    std::vector<Frame> frames = playAdventure();
    ASSERT_EQ(frames.size(), 4100u);

    std::vector<std::string> visited;
    for (const Frame& f : frames)
        if (visited.empty() || visited.back() != f.room) visited.push_back(f.room);
    // The adventure runs through the level's rooms in the order the level lists them.
    const std::vector<std::string> rooms = levelRooms("data/Kelmar/level.json");
    ASSERT_FALSE(rooms.empty());
    EXPECT_EQ(visited, rooms);

    std::set<std::string> everHeld;
    for (const Frame& f : frames)
        everHeld.insert(f.keys.begin(), f.keys.end());
    EXPECT_EQ(everHeld, (std::set<std::string>{"red", "green", "blue", "gold"}));

    const Frame& last = frames.back();
    EXPECT_EQ(last.room, rooms.back());
    EXPECT_TRUE(last.keys.empty()) << "every key opens something on the way";
}

// The two gates stand in the diver's way until their levers are pulled, played in the game itself
// from the same script, whole and without one or both pulls: a pulled lever raises its gate and
// takes away its collider, and without the pull the diver stays on the near side. The flight that
// shows the first gate plays while the diver waits in front of it.
TEST(Playthrough, EachGateOpensOnlyWhenItsLeverIsPulled) {
    struct Case {
        const char* name;
        unsigned firstFramePlayedWithoutPulls; // LeftCtrl lines from this frame on are left out
        bool gate1, gate2;
    };
    const Case cases[] = {{"both levers pulled", 100000, true, true},
                          {"the second lever not pulled", 2000, true, false},
                          {"no lever pulled", 0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KeyScript script("tests/content/playthrough.keys", [&](unsigned at, const std::string& key) {
            return key == "LeftCtrl" && at >= c.firstFramePlayedWithoutPulls;
        });
        std::set<InputKey> held;
        inputManager.keyDown = [&](InputKey k) { return held.count(k) > 0; };
        auto game = std::make_unique<Kelmar>();
        game->onResize(1280, 720);
        ASSERT_TRUE(game->init());
        Kelmar::Room* gateHall = game->roomsByName.at("room3.json");
        Kelmar::Room* leverCave = game->roomsByName.at("room5.json");
        bool paused = false, pastGate1 = false, pastGate2 = false, flightInGateHall = false;
        // Up to the turn towards the vault, after the diver went through the second gate.
        for (unsigned f = 0; f < 3170; ++f) {
            script.apply(f, held, paused);
            if (paused) continue;
            game->prepare(0.012f);
            game->render();
            const vec3f& p = game->swimmer.position;
            if (game->currentRoom == gateHall && p.y > 46) pastGate1 = true;
            if (game->currentRoom == leverCave && p.x > 50) pastGate2 = true;
            if (game->currentRoom == gateHall && game->currentCameraPath) flightInGateHall = true;
        }
        // Each room's gate is its second mechanism, its collider the room's one toggleable.
        for (auto [room, open, past] :
             {std::tuple{gateHall, c.gate1, pastGate1}, {leverCave, c.gate2, pastGate2}}) {
            SCOPED_TRACE(room == gateHall ? "the gate hall's gate" : "the lever cave's gate");
            EXPECT_EQ(room->mechanisms[1].end, open) << "raised";
            EXPECT_FALSE(room->mechanisms[1].moving);
            ASSERT_EQ(room->toggleableColliderCount, 1u);
            EXPECT_EQ(room->toggleableActive[0], !open) << "its collider in the way";
            EXPECT_EQ(past, open) << "the diver got through";
        }
        if (c.gate1) {
            EXPECT_TRUE(flightInGateHall);
        }
        game.reset();
        inputManager.keyDown = nullptr;
    }
}
