#include "LevelFixture.h"

#include "Diagnostics.h"

#include <set>
#include <stdexcept>

// The level names b.json before a.json: a sorts first and loads first, into slot 1.
TEST(LevelLoad, RoomsTakeTheirListSlotsAndLoadInNameOrder) {
    LevelDir dir("order");
    auto game = loadGame(dir.path("level.json"));
    Kelmar::Room* a = &game->rooms[1];
    Kelmar::Room* b = &game->rooms[0];

    EXPECT_EQ(game->currentRoom, b);
    ASSERT_EQ(game->roomsByName.size(), 2u);
    EXPECT_EQ(game->roomsByName["a.json"], a);
    EXPECT_EQ(game->roomsByName["b.json"], b);
    EXPECT_EQ(a->right, 120);
    EXPECT_EQ(b->right, 100);

    // Doors resolve whatever the load order: a's door names b, loaded after it.
    EXPECT_EQ(a->doors[0].room, b);
    EXPECT_EQ(b->doors[0].room, a);
    EXPECT_TRUE(a->doors[0].open);
    EXPECT_FALSE(b->doors[0].open) << "a door without \"open\" starts closed";

    // b loads after a, so its tree reaches a's collider; a's tree cannot reach b's.
    ASSERT_NE(b->triggers[0].codeTree, nullptr);
    EXPECT_EQ(b->triggers[0].codeTree->data, &a->toggleableActive[0]);
    ASSERT_NE(a->triggers[0].codeTree, nullptr);
    EXPECT_EQ(a->triggers[0].codeTree->data, nullptr);
    EXPECT_TRUE(hasProblem(game->levelReport, "room.codeTrees[0].code.params.colliderId", "gateB"))
        << listProblems(game->levelReport);
    EXPECT_EQ(game->levelReport.size(), 1u) << listProblems(game->levelReport);

    // Two displayables share one mesh file.
    EXPECT_EQ(game->levelDisplayableCount, 2u);
    EXPECT_EQ(game->levelModelCount, 1u);
    EXPECT_EQ(game->levelTextureCount, 2u);
}

TEST(LevelLoad, GeneratedCollidersFollowTheFileListedOnes) {
    LevelDir dir("order");
    auto game = loadGame(dir.path("level.json"));
    const Kelmar::Room& a = game->rooms[1];

    // One listed box, then the carrelage and the plain wall; the wall with an id and the one
    // with an orientation produce nothing.
    ASSERT_EQ(a.staticColliderCount, 3u);
    EXPECT_TRUE(a.staticColliders[0].inside);
    const struct {
        vec3f min, max;
    } expected[] = {
        {vec3f(10, 20, -2), vec3f(110, 120, 0)},
        {vec3f(5, 6, -7), vec3f(7, 8, -5)},
    };
    for (int i = 0; i < 2; ++i) {
        const Kelmar::Collider& c = a.staticColliders[1 + i];
        EXPECT_TRUE(c.aabb.min == expected[i].min) << i;
        EXPECT_TRUE(c.aabb.max == expected[i].max) << i;
        EXPECT_FALSE(c.inside);
    }
    EXPECT_EQ(a.meshSource, Kelmar::MeshSource::built);
    EXPECT_GT(a.mesh.getFaceCount(), 0u);

    // Without a static collision set a room has no colliders at all.
    const Kelmar::Room& b = game->rooms[0];
    EXPECT_EQ(b.staticColliderCount, 0u);
    EXPECT_EQ(b.meshSource, Kelmar::MeshSource::none);
    EXPECT_EQ(b.toggleableColliderCount, 1u);
    EXPECT_FALSE(b.toggleableActive[0]);
}

TEST(LevelLoad, LoadingTwiceGivesTheSameState) {
    LevelDir dir("logic");
    auto game = loadGame(dir.path("level.json"));
    auto counts = [&](const Kelmar::Room& r) {
        return std::vector<uint32_t>{r.staticObjectCount,       r.doorCount,
                                     r.mechanismCount,          r.leverCount,
                                     r.collectibleCount,        r.triggerCount,
                                     r.codeTreeNodeCount,       r.staticColliderCount,
                                     r.toggleableColliderCount, static_cast<uint32_t>(r.cameraPaths.size())};
    };
    const auto first = counts(game->rooms[0]);
    const auto problems = game->levelReport.size();
    game->loadLevel(dir.path("level.json").c_str());
    EXPECT_EQ(counts(game->rooms[0]), first);
    EXPECT_EQ(game->levelReport.size(), problems);
    EXPECT_EQ(game->rooms[0].staticObjects[0].model, &game->levelDisplayables[0])
        << "points into the new arrays";
    EXPECT_EQ(game->currentRoom, &game->rooms[0]);
}

TEST(LevelLoad, IdsAreSharedAcrossRecordKindsAndTheFirstKeepsIt) {
    LevelDir dir;
    const std::string level = oneRoomLevel(dir, R"(
        "staticObjects": [{"id": "gate", "x": 0, "y": 0, "z": 0, "model": "thing", "texture": "data/grass.png"}],
        "doors": [{"id": "gate", "room": "other.json"}],
        "toggleableCollisionsSet": [{"id": "bars", "type": "AABB", "active": true, "attributes": {}}],
        "triggers": [{"codeTreeId": "t"}],
        "codeTrees": [{"id": "t", "code": {"func": "toggleCollider", "params": {"colliderId": "gate"}},
                       "unused": 0}])");
    auto game = loadGame(level);
    EXPECT_TRUE(hasProblem(game->levelReport, "room.doors[0].id", "already used"));
    // "gate" names the static object, not a collider: the node must not flip anything.
    EXPECT_TRUE(
        hasProblem(game->levelReport, "room.codeTrees[0].code.params.colliderId", "no toggleable collider"));
    EXPECT_EQ(game->rooms[0].triggers[0].codeTree->data, nullptr);
}

// The first load builds and saves the mesh; later loads read it back until the boxes change.
TEST(LevelLoad, CollisionMeshCacheIsReusedUntilTheBoxesChange) {
    LevelDir dir("order");
    const std::string cache = dir.path("a.json.mesh.json");
    auto game = loadGame(dir.path("level.json"));
    const Kelmar::Room& a = game->rooms[1];
    ASSERT_EQ(a.meshSource, Kelmar::MeshSource::built);
    ASSERT_TRUE(fs::exists(cache));
    const std::vector<vec3f> built = a.mesh.points;

    game->loadLevel(dir.path("level.json").c_str());
    EXPECT_EQ(a.meshSource, Kelmar::MeshSource::cache);
    ASSERT_EQ(a.mesh.points.size(), built.size());
    for (size_t i = 0; i < built.size(); ++i)
        ASSERT_TRUE(a.mesh.points[i] == built[i]) << i;

    // Another box set: the stale cache is rebuilt and replaced.
    std::ifstream in(dir.path("a.json"));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text.replace(text.find("\"x\": 120, \"y\": 130"), 18, "\"x\": 60, \"y\": 130");
    dir.write("a.json", text);
    game->loadLevel(dir.path("level.json").c_str());
    EXPECT_EQ(a.meshSource, Kelmar::MeshSource::built);
    game->loadLevel(dir.path("level.json").c_str());
    EXPECT_EQ(a.meshSource, Kelmar::MeshSource::cache);

    // A damaged cache is rebuilt too, even when its fingerprint still matches.
    std::ifstream cached(cache);
    std::string cacheText((std::istreambuf_iterator<char>(cached)), std::istreambuf_iterator<char>());
    cacheText.erase(10, 200);
    dir.write("a.json.mesh.json", cacheText);
    game->loadLevel(dir.path("level.json").c_str());
    EXPECT_EQ(a.meshSource, Kelmar::MeshSource::built);
    EXPECT_TRUE(game->levelReport.problems.size() == 1u) << listProblems(game->levelReport);
}

// A cache that cannot be written (here a folder stands where the file would go, which binds
// every user) leaves the mesh built in memory and is reported once.
TEST(LevelLoad, UnsavableCacheBuildsInMemoryAndSaysSoOnce) {
    LevelDir dir("order");
    fs::create_directories(dir.path("a.json.mesh.json"));
    auto game = loadGame(dir.path("level.json"));
    EXPECT_EQ(game->rooms[1].meshSource, Kelmar::MeshSource::built);
    EXPECT_GT(game->rooms[1].mesh.getFaceCount(), 0u);
    EXPECT_TRUE(hasProblem(game->levelReport, "room.staticCollisionsSet", "cannot save"))
        << listProblems(game->levelReport);
    game->loadLevel(dir.path("level.json").c_str());
    EXPECT_FALSE(hasProblem(game->levelReport, "room.staticCollisionsSet", "cannot save"));
    EXPECT_EQ(game->rooms[1].meshSource, Kelmar::MeshSource::built);

    // Another game in the same process has not said it yet: it reports the failure too.
    auto other = loadGame(dir.path("level.json"));
    EXPECT_TRUE(hasProblem(other->levelReport, "room.staticCollisionsSet", "cannot save"))
        << listProblems(other->levelReport);
}

TEST(LevelLoad, RoomFilesAreReadNextToTheLevelFile) {
    // A level path without a folder reads its rooms from the current folder.
    LevelDir dir("order");
    const fs::path previous = fs::current_path();
    fs::create_directories(dir.dir / "tests/game/fixtures");
    fs::copy_file("tests/game/fixtures/tri.json", dir.dir / "tests/game/fixtures/tri.json");
    fs::create_directories(dir.dir / "data");
    fs::copy_file("data/grass.png", dir.dir / "data/grass.png");
    fs::copy_file("data/wall.bmp", dir.dir / "data/wall.bmp");
    fs::current_path(dir.dir);
    auto game = loadGame("level.json");
    fs::current_path(previous);
    EXPECT_EQ(game->rooms[1].right, 120);
    EXPECT_EQ(game->rooms[0].doorCount, 1u);
}

TEST(LevelLoad, WrapModeTextSelectsTheMode) {
    const struct {
        const char* text;
        Texture::TextureRepeatMode mode;
    } cases[] = {
        {"repeat", Texture::Repeat},
        {"clampToEdge", Texture::ClampToEdge},
        {"clampToBorder", Texture::ClampToBorder},
        {"", Texture::MirroredRepeat},
        {"Repeat", Texture::MirroredRepeat},
        {nullptr, Texture::MirroredRepeat},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Kelmar::wrapModeFromText(c.text), c.mode) << (c.text ? c.text : "(absent)");
}

// The console lines of a load (one line of seconds per room) pass through the diagnostics
// switch: off, a load writes nothing to standard output.
TEST(LevelLoad, DiagnosticsSwitchSilencesTheLoadLines) {
    LevelDir dir("logic");
    auto secondsLines = [](const std::string& out) {
        size_t count = 0, start = 0;
        for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
            const std::string line = out.substr(start, end - start);
            size_t used = 0;
            try {
                std::stof(line, &used);
            } catch (const std::exception&) {
                continue;
            }
            count += used == line.size();
        }
        return count;
    };

    testing::internal::CaptureStdout();
    loadGame(dir.path("level.json"));
    EXPECT_EQ(secondsLines(testing::internal::GetCapturedStdout()), 2u) << "one line per room";

    setDiagnosticsEnabled(false);
    testing::internal::CaptureStdout();
    loadGame(dir.path("level.json"));
    const std::string quiet = testing::internal::GetCapturedStdout();
    setDiagnosticsEnabled(true);
    EXPECT_EQ(quiet, "");
}
