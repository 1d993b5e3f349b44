// The adventure from the first room to the treasure vault, played by kelmar-replay without a GPU
// from the key script next to this file. The trace it writes tells where the diver went and what
// it held; a change to the level or the game that breaks the way through fails here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include <rapidjson/document.h>

#include "LevelRooms.h"

namespace fs = std::filesystem;

namespace {

struct Frame {
    std::string room;
    float x = 0, y = 0;
    std::set<std::string> keys;
    bool cameraPath = false;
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
        f.x = d["position"][0].GetFloat();
        f.y = d["position"][1].GetFloat();
        for (const auto& k : d["keys"].GetArray())
            f.keys.insert(k.GetString());
        f.cameraPath = !d["cameraPath"].IsNull();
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

// The two gates stand in the diver's way until their levers are pulled; the flight that shows the
// first one plays while the diver waits in front of it.
TEST(Playthrough, LeversOpenTheGatesAndTheCameraShowsTheFirst) {
    std::vector<Frame> frames = playAdventure();
    bool pastGate1 = false, pastGate2 = false, flightInGateHall = false;
    for (const Frame& f : frames) {
        if (f.room == "room3.json" && f.y > 46) pastGate1 = true;
        if (f.room == "room5.json" && f.x > 50) pastGate2 = true;
        if (f.room == "room3.json" && f.cameraPath) flightInGateHall = true;
    }
    EXPECT_TRUE(pastGate1);
    EXPECT_TRUE(pastGate2);
    EXPECT_TRUE(flightInGateHall);
}
