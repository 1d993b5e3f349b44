// Files the game writes survive a kill, a second game writing at the same time and a full disk:
// the file on disk is always the old one or the new one, whole, and the game loads it.
#include "LevelFixture.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../support/Prerequisite.h"
#include "AtomicFile.h"

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---- a writer in a child process, killed with SIGKILL ----------------------------------------

int renameSignal = -1; // the child's end of the pipe to the parent

[[noreturn]] void stopBeforeRename(const std::string&, const std::string&) {
    const char c = 'r';
    (void)!write(renameSignal, &c, 1);
    for (;;)
        pause();
}

// Runs work in a child process and kills it: at the moment its first complete temporary is
// about to be renamed (stopAtRename), or after delayMicros of writing. Returns once the child
// is gone; false when it never reached the rename.
bool killWriter(const std::function<void()>& work, bool stopAtRename, unsigned delayMicros = 0) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return false;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        renameSignal = pipeEnds[1];
        if (stopAtRename) AtomicFile::beforeRename = stopBeforeRename;
        const char c = 's';
        (void)!write(renameSignal, &c, 1); // started
        for (;;)
            work();
    }
    close(pipeEnds[1]);
    char c = 0;
    bool reached = read(pipeEnds[0], &c, 1) == 1; // the child has started
    if (stopAtRename) {
        pollfd wait{pipeEnds[0], POLLIN, 0};
        reached = poll(&wait, 1, 20000) == 1 && read(pipeEnds[0], &c, 1) == 1 && c == 'r';
    } else {
        usleep(delayMicros);
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipeEnds[0]);
    return reached;
}

// ---- the three writers ------------------------------------------------------------------------

// What one writer writes, in two versions, and how the game reads the file back.
struct Writer {
    std::string name;
    std::string target;
    std::function<void(int version)> write; // version 0 or 1
    std::function<void()> expectLoads;      // the game reads the file on disk
};

class FileSurvival : public testing::Test {
protected:
    std::unique_ptr<LevelDir> dir;
    std::unique_ptr<Kelmar> game;
    std::vector<Writer> writers;

    // Room members with one swimmable volume and one solid box whose height depends on version.
    static std::string roomWithBoxes(int version) {
        const std::string top = version == 0 ? "4" : "7";
        return R"("staticObjects": [{"x": 1, "y": 2, "z": -3, "model": "thing", "texture": "data/grass.png"}],
            "staticCollisionsSet": [
              {"type": "AABB", "attributes": {"inside": true, "AABB": {"start": {"x": 0, "y": 0, "z": -20},
                                                                    "end": {"x": 100, "y": 100, "z": 0}}}},
              {"type": "AABB", "attributes": {"inside": false, "AABB": {"start": {"x": 10, "y": 10, "z": -15},
                                                                     "end": {"x": 20, "y": 20, "z": -)" +
               top + R"(}}}}])";
    }

    void SetUp() override {
        dir = std::make_unique<LevelDir>();
        for (int version : {1, 0}) {
            oneRoomLevel(*dir, roomWithBoxes(version));
            fs::copy_file(dir->path("room.json"), dir->path("room.v" + std::to_string(version)));
        }
        const std::string level = dir->path("level.json");
        game = loadGame(level);
        ASSERT_TRUE(game->levelReport.empty()) << listProblems(game->levelReport);
        ASSERT_EQ(game->rooms[0].meshSource,
                  Kelmar::MeshSource::built); // "room.json" sorts after "other.json"

        // A mesh file written by saveToJSON.
        writers.push_back({"mesh", dir->path("quad.json"),
                           [this](int version) {
                               Object3D mesh;
                               mesh.quad();
                               if (version == 1) mesh.scaleModel(3, 3, 3);
                               mesh.computeNormalsFromFaces();
                               mesh.saveToJSON(dir->path("quad.json"));
                           },
                           [this]() {
                               Object3D mesh;
                               EXPECT_TRUE(mesh.load(dir->path("quad.json"))) << mesh.lastError;
                               EXPECT_EQ(mesh.getVertexCount(), 4u);
                           }});
        // A room written back by the room writer.
        writers.push_back({"room", dir->path("written.json"),
                           [this](int version) {
                               Kelmar::Room& room = game->rooms[0];
                               room.right = version == 0 ? 100.0f : 120.0f;
                               Kelmar::TexturesByPath textures;
                               Kelmar::DisplayablesByName displayables;
                               game->levelTables(dir->path("level.json").c_str(), textures, displayables);
                               room.toJson(dir->path("written.json").c_str(), &textures, &displayables,
                                           game->roomsByName);
                           },
                           [this]() {
                               LevelReport report;
                               report.out = nullptr;
                               Kelmar::TexturesByPath textures;
                               Kelmar::DisplayablesByName displayables;
                               game->levelTables(dir->path("level.json").c_str(), textures, displayables);
                               Kelmar::NamedObjects names;
                               Kelmar::Room& room = game->rooms[2];
                               room.loadRoom(dir->path("written.json").c_str(), &textures, &displayables,
                                             game->roomsByName, names, &report);
                               EXPECT_TRUE(report.empty()) << listProblems(report);
                               EXPECT_EQ(room.staticObjectCount, 1u);
                           }});
        // The collision-mesh cache, written by the room load when the room's boxes changed.
        writers.push_back({"collision-mesh cache", dir->path("room.json") + ".mesh.json",
                           [this](int version) {
                               // The room file itself changes by a rename, so a kill never
                               // leaves half of it.
                               const std::string next = dir->path("room.json.next");
                               fs::copy_file(dir->path("room.v" + std::to_string(version)), next,
                                             fs::copy_options::overwrite_existing);
                               fs::rename(next, dir->path("room.json"));
                               auto loader = loadGame(dir->path("level.json"));
                           },
                           [this]() {
                               auto loaded = loadGame(dir->path("level.json"));
                               EXPECT_TRUE(loaded->levelReport.empty()) << listProblems(loaded->levelReport);
                               EXPECT_GT(loaded->rooms[0].mesh.getFaceCount(), 0u);
                           }});
    }
    void TearDown() override {
        game.reset();
        dir.reset();
    }
};

TEST_F(FileSurvival, AWriterKilledBeforeItsRenameLeavesTheOldFileWhole) {
    for (Writer& w : writers) {
        SCOPED_TRACE(w.name);
        w.write(0);
        const std::string before = readAll(w.target);
        ASSERT_FALSE(before.empty());
        ASSERT_TRUE(killWriter([&w]() { w.write(1); }, true)) << "the writer never came to its rename";
        EXPECT_EQ(readAll(w.target), before);
        w.expectLoads();
        // The killed writer's complete temporary stays behind under a name of its own.
        int temporaries = 0;
        for (const auto& entry : fs::directory_iterator(dir->dir))
            if (entry.path().string().rfind(w.target + ".tmp", 0) == 0) {
                ++temporaries;
                fs::remove(entry.path());
            }
        EXPECT_EQ(temporaries, 1);
    }
}

TEST_F(FileSurvival, AWriterKilledAtRandomMomentsLeavesTheOldOrTheNewFileWhole) {
    std::mt19937 random(12345);
    for (Writer& w : writers) {
        SCOPED_TRACE(w.name);
        std::string versions[2];
        // Kills fall anywhere within three writes, however slow the machine is today.
        unsigned window = 0;
        for (int v : {1, 0}) {
            const auto started = std::chrono::steady_clock::now();
            w.write(v);
            const auto took = std::chrono::steady_clock::now() - started;
            window = std::max(window,
                              static_cast<unsigned>(
                                  3 * std::chrono::duration_cast<std::chrono::microseconds>(took).count()));
            versions[v] = readAll(w.target);
        }
        ASSERT_NE(versions[0], versions[1]);
        int sawNew = 0;
        // A forked writer can be slower than the parent's timed writes (copy-on-write, a busy
        // machine); while no kill has come after a complete write, the window widens.
        for (int run = 0; run < 25 || (sawNew == 0 && run < 200); ++run) {
            if (run >= 25) window = std::min(2 * window, 4'000'000u);
            int version = 0;
            killWriter(
                [&w, &version]() {
                    version = 1 - version;
                    w.write(version);
                },
                false, std::uniform_int_distribution<unsigned>(0, window + 1000)(random));
            const std::string now = readAll(w.target);
            ASSERT_TRUE(now == versions[0] || now == versions[1]) << "run " << run << ": a partial file";
            sawNew += now == versions[1];
        }
        w.expectLoads();
        EXPECT_GT(sawNew, 0) << "no kill came after a complete write";
    }
}

// ---- two games at once, and a full disk ---------------------------------------------------------

// A copy of the shipped level without its collision-mesh caches, for the headless replay.
fs::path levelWithoutCaches(const std::string& name) {
    fs::path root = fs::temp_directory_path() / ("kelmar-" + name + "-" + runToken());
    fs::remove_all(root);
    fs::create_directories(root / "data");
    for (const auto& entry : fs::directory_iterator("data"))
        if (entry.path().filename() != "Kelmar")
            fs::create_symlink(fs::absolute(entry.path()), root / "data" / entry.path().filename());
    fs::create_directories(root / "data/Kelmar");
    for (const auto& entry : fs::directory_iterator("data/Kelmar"))
        if (entry.path().string().find(".mesh.json") == std::string::npos)
            fs::copy_file(entry.path(), root / "data/Kelmar" / entry.path().filename());
    return root;
}

std::string replayCommand(const fs::path& root, const std::string& tag, unsigned frames) {
    return "cd '" + root.string() + "' && '" + REPLAY_HEADLESS + "' --frames " + std::to_string(frames) +
           " --trace " + tag + ".jsonl > " + tag + ".out 2> " + tag + ".err";
}

std::vector<std::string> cacheNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator("data/Kelmar"))
        if (entry.path().string().find(".mesh.json") != std::string::npos)
            names.push_back(entry.path().filename().string());
    return names;
}

size_t lineCount(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(TwoGames, StartedAtOnceOnALevelWithoutCachesBothPlayAndLeaveWholeCaches) {
    const fs::path root = levelWithoutCaches("two-games");
    // The shipped caches are a fresh build of these rooms (checked by the content tests).
    const std::vector<std::string> caches = cacheNames();
    ASSERT_EQ(caches.size(), 6u);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (const std::string& cache : caches)
            fs::remove(root / "data/Kelmar" / cache);
        // Each replay's exit code goes to a file of its own: the shell's `wait` alone says nothing
        // about how they ended.
        auto started = [&](const std::string& tag) {
            return "(" + replayCommand(root, tag, 30) + "; echo $? > '" +
                   (root / (tag + ".status")).string() + "') &";
        };
        ASSERT_EQ(std::system((started("a") + " " + started("b") + " wait").c_str()), 0);
        for (const char* tag : {"a", "b"}) {
            EXPECT_EQ(readAll((root / (std::string(tag) + ".status")).string()), "0\n")
                << tag << " exit code";
            EXPECT_EQ(lineCount(readAll((root / (std::string(tag) + ".jsonl")).string())), 30u) << tag;
            EXPECT_EQ(readAll((root / (std::string(tag) + ".err")).string()), "") << tag;
        }
        for (const std::string& cache : caches)
            EXPECT_TRUE(readAll((root / "data/Kelmar" / cache).string()) == readAll("data/Kelmar/" + cache))
                << cache << " differs from a fresh build";
        for (const auto& entry : fs::directory_iterator(root / "data/Kelmar"))
            EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos)
                << entry.path() << " left behind";
    }
    fs::remove_all(root);
}

TEST(FullDisk, ACacheThatCannotBeWrittenIsReportedOnceTheOldOneStaysAndTheGamePlays) {
    if (geteuid() != 0)
        KELMAR_MISSING_PREREQUISITE("mounting a small tmpfs as a full data folder needs root");
    const fs::path root = levelWithoutCaches("full-disk");
    const fs::path kelmar = root / "data/Kelmar";
    const fs::path files = root / "level-files";
    fs::rename(kelmar, files);
    fs::create_directories(kelmar);
    if (mount("tmpfs", kelmar.c_str(), "tmpfs", 0, "size=2m") != 0) {
        fs::remove_all(root);
        KELMAR_MISSING_PREREQUISITE("cannot mount a tmpfs here (" << std::strerror(errno) << ")");
    }
    for (const auto& entry : fs::directory_iterator(files))
        fs::copy_file(entry.path(), kelmar / entry.path().filename());
    // Every room has its cache but room3's, which holds a mesh built from other boxes.
    for (const std::string& cache : cacheNames())
        fs::copy_file("data/Kelmar/" + cache, kelmar / cache);
    const fs::path stale = kelmar / "room3.json.mesh.json";
    fs::remove(stale);
    fs::copy_file("data/Kelmar/room1.json.mesh.json", stale);
    const std::string staleBytes = readAll(stale.string());
    {
        // Fill the disk.
        std::ofstream filler(kelmar / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), block.size()))
            ;
    }

    const int status = std::system(replayCommand(root, "full", 40).c_str());
    const std::string err = readAll((root / "full.err").string());
    EXPECT_EQ(status, 0) << err;
    EXPECT_EQ(lineCount(readAll((root / "full.jsonl").string())), 40u);
    EXPECT_EQ(lineCount(err), 1u) << err;
    EXPECT_NE(err.find("room3.json.mesh.json"), std::string::npos) << err;
    EXPECT_NE(err.find("cannot save the collision mesh cache"), std::string::npos) << err;
    EXPECT_EQ(readAll(stale.string()), staleBytes);
    for (const auto& entry : fs::directory_iterator(kelmar))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path() << " left behind";

    umount(kelmar.c_str());
    fs::remove_all(root);
}

} // namespace
