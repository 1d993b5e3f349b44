// The loaders that follow names from file to file read and write only through the file source:
// the shipped level held in memory loads in a folder with nothing on the disk, and the
// collision-mesh caches it builds go to the source and are read back from it. A loader that
// opened a file itself would miss here, and would quietly read the disk in the fuzz harnesses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "FileSource.h"
#include "Kelmar.h"
#include "LevelFixture.h"

namespace {

class MemorySource : public FileSource {
public:
    std::map<std::string, std::string> files;
    unsigned writes = 0;

    bool read(const std::string& path, std::string& bytes) override {
        const auto found = files.find(key(path));
        if (found == files.end()) return false;
        bytes = found->second;
        return true;
    }
    bool write(const std::string& path, const std::string& bytes, AtomicFile::Mode, std::string&) override {
        files[key(path)] = bytes;
        ++writes;
        return true;
    }
    static std::string key(const std::string& path) {
        return fs::path(path).lexically_normal().generic_string();
    }
};

// Installs the source and enters the folder for one test; both are put back afterwards.
class Installed {
public:
    Installed(FileSource& source, const fs::path& folder) : before(fs::current_path()) {
        setFileSource(&source);
        fs::current_path(folder);
    }
    ~Installed() {
        fs::current_path(before);
        setFileSource(nullptr);
    }

private:
    fs::path before;
};

std::string firstProblem(const Kelmar& game) {
    if (game.levelReport.empty()) return "none";
    const LevelProblem& p = game.levelReport.problems[0];
    return p.file + ": " + p.member + ": " + p.message;
}

TEST(FileSource, TheShippedLevelLoadsFromMemoryAndItsCachesAreWrittenThere) {
    MemorySource memory;
    for (const auto& entry : fs::recursive_directory_iterator("data")) {
        const std::string name = entry.path().generic_string();
        if (!entry.is_regular_file() || name.find(".mesh.json") != std::string::npos) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        memory.files[name] = bytes.str();
    }
    LevelDir empty;
    Installed installed(memory, empty.dir);

    const auto first = loadGame("data/Kelmar/level.json");
    EXPECT_TRUE(first->levelReport.empty()) << firstProblem(*first);
    ASSERT_GE(first->roomsByName.size(), 6u);
    unsigned built = 0;
    for (const Kelmar::Room& room : first->rooms)
        built += room.meshSource == Kelmar::MeshSource::built;
    EXPECT_EQ(built, 6u) << "every room with colliders builds its mesh";
    EXPECT_EQ(memory.writes, built);
    EXPECT_TRUE(memory.files.count("data/Kelmar/room1.json.mesh.json"));
    EXPECT_TRUE(fs::is_empty(empty.dir)) << "nothing was written to the disk";

    const auto second = loadGame("data/Kelmar/level.json");
    EXPECT_TRUE(second->levelReport.empty()) << firstProblem(*second);
    for (unsigned i = 0; i < Kelmar::maxRooms; ++i) {
        if (first->rooms[i].meshSource != Kelmar::MeshSource::built) continue;
        EXPECT_EQ(second->rooms[i].meshSource, Kelmar::MeshSource::cache) << first->rooms[i].path;
    }
    EXPECT_EQ(memory.writes, built) << "the caches read back were not written again";
}

} // namespace
