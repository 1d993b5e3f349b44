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
    int rooms = 0;
    for (const auto& entry : fs::directory_iterator("data/Kelmar")) {
        std::string name = entry.path().filename().string();
        if (name.size() > 5 && name.substr(name.size() - 5) == ".json" &&
            name.find(".mesh.") == std::string::npos)
            fs::copy_file(entry.path(), scratch / name);
    }
    std::string command =
        std::string("\"") + KELMAR_CHECK + "\" \"" + (scratch / "level.json").string() + "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const auto& entry : fs::directory_iterator(scratch)) {
        std::string name = entry.path().filename().string();
        if (name.find(".mesh.json") == std::string::npos) continue;
        fs::path shipped = fs::path("data/Kelmar") / name;
        ASSERT_TRUE(fs::exists(shipped)) << shipped << " is not shipped";
        EXPECT_TRUE(readAll(entry.path()) == readAll(shipped))
            << shipped << " is stale: delete it and load the level once to write it again";
        ++rooms;
    }
    fs::remove_all(scratch);
    EXPECT_EQ(rooms, 6);
}
