#include "LevelFixture.h"

#include <limits>

#include <rapidjson/document.h>

namespace {

// Writes a loaded room with the level's own tables, as the checker does.
struct Written {
    rapidjson::Document doc;
    std::string text;
};

Written writeRoom(Kelmar& game, Kelmar::Room& room, const LevelDir& dir, const std::string& levelPath) {
    Kelmar::TexturesByPath textures;
    for (unsigned i = 0; i < game.levelTextureCount; ++i)
        textures["data/grass.png"] = &game.levelTextures[i];
    Kelmar::DisplayablesByName displayables{{"thing", &game.levelDisplayables[0]}};
    (void)levelPath;
    LevelReport report;
    report.out = nullptr;
    EXPECT_TRUE(
        room.toJson(dir.path("written.json").c_str(), &textures, &displayables, game.roomsByName, &report));
    EXPECT_TRUE(report.empty()) << listProblems(report);
    for (const auto& entry : fs::directory_iterator(dir.dir))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path() << " left behind";
    Written w;
    std::ifstream in(dir.path("written.json"));
    w.text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    w.doc.Parse(w.text.c_str());
    EXPECT_FALSE(w.doc.HasParseError());
    return w;
}

std::vector<std::string> keysOf(const rapidjson::Value& object) {
    std::vector<std::string> keys;
    for (auto& m : object.GetObject())
        keys.push_back(m.name.GetString());
    return keys;
}

} // namespace

TEST(RoomWriter, WritesSectionsNamesAndOrders) {
    LevelDir dir("logic");
    auto game = loadGame(dir.path("level.json"));
    Written w = writeRoom(*game, game->rooms[0], dir, dir.path("level.json"));
    const rapidjson::Value& room = w.doc["room"];

    EXPECT_EQ(keysOf(room), (std::vector<std::string>{"left", "right", "bottom", "top", "entryTransition",
                                                      "staticObjects", "collectibles", "levers", "doors",
                                                      "mechanisms", "cameraPaths", "triggers", "codeTrees"}));
    EXPECT_NE(w.text.find("\n\t\t\"left\""), std::string::npos) << "one tab per level";

    // Moved objects are named in walking order (levers first); a collectible's object gets a key name.
    const rapidjson::Value& objects = room["staticObjects"];
    ASSERT_EQ(objects.Size(), 4u);
    EXPECT_STREQ(objects[0]["id"].GetString(), "transform0");
    EXPECT_STREQ(objects[1]["id"].GetString(), "transform1");
    EXPECT_STREQ(objects[2]["id"].GetString(), "key0");
    EXPECT_FALSE(objects[3].HasMember("id"));
    EXPECT_FALSE(objects[3].HasMember("ox")) << "identity orientation is left out";
    EXPECT_STREQ(objects[3]["model"].GetString(), "thing");
    EXPECT_STREQ(objects[3]["texture"].GetString(), "data/grass.png");
    EXPECT_STREQ(room["collectibles"][0]["transformId"].GetString(), "key0");
    EXPECT_STREQ(room["collectibles"][0]["trigger"]["codeTreeId"].GetString(), "collectible0code");

    std::vector<std::string> mechanismIds;
    for (auto& m : room["mechanisms"].GetArray())
        mechanismIds.push_back(m["id"].GetString());
    EXPECT_EQ(mechanismIds,
              (std::vector<std::string>{"door0mechanism", "lever0mechanism", "lever1mechanism"}));
    EXPECT_STREQ(room["doors"][0]["room"].GetString(), "other.json");
    EXPECT_STREQ(room["doors"][0]["mechanismId"].GetString(), "door0mechanism");

    std::vector<std::string> treeIds;
    for (auto& t : room["codeTrees"].GetArray())
        treeIds.push_back(t["id"].GetString());
    EXPECT_EQ(treeIds,
              (std::vector<std::string>{"collectible0code", "lever0code", "lever1code", "trigger0code",
                                        "trigger1code", "trigger2code", "trigger3code"}));
    const rapidjson::Value& lever = room["codeTrees"][1]["code"];
    EXPECT_STREQ(lever["func"].GetString(), "hasRedKey");
    EXPECT_EQ(lever["ifTrue"]["ifTrue"]["params"]["doorIndex"].GetInt(), 0);
    EXPECT_FALSE(lever["ifTrue"]["ifTrue"]["params"].HasMember("room"));
    EXPECT_EQ(room["codeTrees"][3]["code"]["params"]["camerapathIndex"].GetInt(), 0);
    EXPECT_FALSE(room["cameraPaths"][1]["waypoints"][1].HasMember("timeRatio"));

    // The written file loads back with the same records.
    fs::rename(dir.path("written.json"), dir.path("room.json"));
    game->loadLevel(dir.path("level.json").c_str());
    EXPECT_EQ(game->rooms[0].staticObjectCount, 4u);
    EXPECT_EQ(game->rooms[0].leverCount, 2u);
    EXPECT_EQ(game->rooms[0].mechanismCount, 3u);
    EXPECT_EQ(game->rooms[0].codeTreeNodeCount, 16u);
}

TEST(RoomWriter, CrossRoomTargetsNameTheirRoomAndEmptySectionsAreLeftOut) {
    LevelDir dir("logic");
    auto game = loadGame(dir.path("level.json"));
    writeRoom(*game, game->rooms[0], dir, dir.path("level.json")); // the second write replaces it
    Written w = writeRoom(*game, game->rooms[1], dir, dir.path("level.json"));
    const rapidjson::Value& room = w.doc["room"];
    EXPECT_EQ(keysOf(room), (std::vector<std::string>{"left", "right", "bottom", "top", "entryTransition",
                                                      "staticObjects", "triggers", "codeTrees"}));
    const rapidjson::Value& params = room["codeTrees"][0]["code"]["params"];
    EXPECT_STREQ(params["room"].GetString(), "room.json");
    EXPECT_EQ(params["doorIndex"].GetInt(), 0);
}

TEST(RoomWriter, UnwritableTargetIsReportedAndLeavesNothing) {
    LevelDir dir("logic");
    auto game = loadGame(dir.path("level.json"));
    LevelReport report;
    report.out = nullptr;
    Kelmar::TexturesByPath textures;
    Kelmar::DisplayablesByName displayables;
    const std::string target = dir.path("missing-folder/room.json");
    EXPECT_FALSE(game->rooms[1].toJson(target.c_str(), &textures, &displayables, game->roomsByName, &report));
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report.problems[0].file, target);
}

// JSON holds no infinity or NaN: the writer names the first such member and writes nothing,
// wherever in the room it is.
TEST(RoomWriter, NonFiniteNumbersAreRefusedAndNothingIsWritten) {
    const struct {
        const char* member;
        void (*spoil)(Kelmar::Room&);
    } cases[] = {
        {"room.right", [](Kelmar::Room& r) { r.right = std::numeric_limits<float>::infinity(); }},
        {"room.staticObjects[0].y",
         [](Kelmar::Room& r) { r.staticObjects[0].position().y = std::numeric_limits<float>::quiet_NaN(); }},
        {"room.triggers[0].AABB.end.z",
         [](Kelmar::Room& r) { r.triggers[0].aabb.max.z = -std::numeric_limits<float>::infinity(); }},
    };
    for (const auto& c : cases) {
        LevelDir dir("mistakes");
        auto game = loadGame(dir.path("level.json"));
        Kelmar::Room& room = game->rooms[0];
        ASSERT_GT(room.staticObjectCount, 0u);
        ASSERT_GT(room.triggerCount, 0u);
        c.spoil(room);
        Kelmar::TexturesByPath textures;
        Kelmar::DisplayablesByName displayables;
        game->levelTables(dir.path("level.json").c_str(), textures, displayables);
        LevelReport report;
        report.out = nullptr;
        const std::string target = dir.path("written.json");
        EXPECT_FALSE(room.toJson(target.c_str(), &textures, &displayables, game->roomsByName, &report));
        EXPECT_TRUE(hasProblem(report, c.member, "infinite or not a number")) << c.member << "\n"
                                                                              << listProblems(report);
        EXPECT_FALSE(fs::exists(target)) << c.member;
    }
}
