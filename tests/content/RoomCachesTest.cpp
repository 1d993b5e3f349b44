// A shipped collision-mesh cache is used only while the fingerprint stored in it matches the
// room's boxes; a stale one is rebuilt on the player's first start (slow) and rewritten under
// data/, and a builder change that keeps the fingerprint's version would go unnoticed. Rebuild
// every cache from the room files in a scratch folder and compare it with the shipped one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "LevelRooms.h"

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(RoomCaches, ShippedCachesMatchTheRoomsBoxes) {
    fs::path scratch = fs::temp_directory_path() / ("kelmar-caches-" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    const std::vector<std::string> rooms = levelRooms("data/Kelmar/level.json");
    ASSERT_FALSE(rooms.empty());
    fs::copy_file("data/Kelmar/level.json", scratch / "level.json");
    for (const std::string& room : rooms)
        fs::copy_file(fs::path("data/Kelmar") / room, scratch / room);
    std::string command =
        std::string("\"") + KELMAR_CHECK + "\" \"" + (scratch / "level.json").string() + "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // A room without static colliders has no collision mesh, so no cache.
    for (const std::string& room : rooms) {
        const fs::path built = scratch / (room + ".mesh.json");
        const fs::path shipped = fs::path("data/Kelmar") / (room + ".mesh.json");
        ASSERT_EQ(fs::exists(built), fs::exists(shipped))
            << shipped << (fs::exists(shipped) ? " is not used" : " is not shipped");
        if (fs::exists(built)) {
            EXPECT_TRUE(readAll(built) == readAll(shipped))
                << shipped << " is stale: delete it and load the level once to write it again";
        }
    }
    fs::remove_all(scratch);
}
