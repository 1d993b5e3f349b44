#include "LevelFixture.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <cstdio>
#include <sys/wait.h>

#include <rapidjson/document.h>

namespace {

struct CheckRun {
    int status = -1;
    std::string out;
};

// Runs the checker with the given arguments from the repository root; standard error is
// dropped so only the tool's answer is captured.
CheckRun check(const std::string& arguments) {
    CheckRun run;
    const std::string command = std::string(KELMAR_CHECK_PATH) + " " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace

TEST(CheckTool, JsonDescribesRoomsInSlotOrderAndListsProblems) {
    LevelDir dir("order");
    CheckRun run = check("--json " + dir.path("level.json"));
    EXPECT_EQ(run.status, 1) << "the fixture has an unresolved collider and a wrap mode of no name";
    rapidjson::Document doc;
    doc.Parse(run.out.c_str());
    ASSERT_FALSE(doc.HasParseError()) << "standard output must be one JSON object:\n" << run.out;
    EXPECT_EQ(doc["textures"].GetInt(), 2);
    EXPECT_EQ(doc["displayables"].GetInt(), 2);
    EXPECT_EQ(doc["models"].GetInt(), 1);
    EXPECT_STREQ(doc["currentRoom"].GetString(), "b.json");
    const rapidjson::Value& rooms = doc["rooms"];
    ASSERT_EQ(rooms.Size(), 2u);
    EXPECT_STREQ(rooms[0]["name"].GetString(), "b.json");
    EXPECT_EQ(rooms[0]["slot"].GetInt(), 0);
    EXPECT_STREQ(rooms[0]["meshSource"].GetString(), "none");
    EXPECT_STREQ(rooms[1]["name"].GetString(), "a.json");
    EXPECT_EQ(rooms[1]["staticColliders"].GetInt(), 3);
    EXPECT_STREQ(rooms[1]["meshSource"].GetString(), "built");
    EXPECT_GT(rooms[1]["meshTriangles"].GetInt(), 0);
    ASSERT_EQ(doc["errors"].Size(), 2u);
    EXPECT_EQ(doc["errors"][0]["file"].GetString(), dir.path("level.json"));
    EXPECT_STREQ(doc["errors"][0]["member"].GetString(), "level.textures[1].wrapMode");
    EXPECT_EQ(doc["errors"][1]["file"].GetString(), dir.path("a.json"));
    EXPECT_STREQ(doc["errors"][1]["member"].GetString(), "room.codeTrees[0].code.params.colliderId");

    // The second run reads the cache the first one wrote.
    run = check("--json " + dir.path("level.json"));
    doc.Parse(run.out.c_str());
    ASSERT_FALSE(doc.HasParseError());
    EXPECT_STREQ(doc["rooms"][1]["meshSource"].GetString(), "cache");
}

TEST(CheckTool, PlainRunPrintsProblemLinesAndASummary) {
    LevelDir clean("mistakes");
    CheckRun run = check(clean.path("level.json"));
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("2 rooms, no problems"), std::string::npos) << run.out;

    LevelDir faulty("order");
    run = check(faulty.path("level.json"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find(faulty.path("a.json") + ": room.codeTrees[0].code.params.colliderId: "),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("2 rooms, 2 problems"), std::string::npos) << run.out;

    EXPECT_EQ(check("--frobnicate").status, 2);
}

// The room writer leaves parts out; the checker names them, and they are what the written
// room then lacks.
TEST(CheckTool, WriteRoomListsWhatTheWrittenRoomLoses) {
    LevelDir dir("mistakes");
    const std::string out = dir.path("copy.json");
    CheckRun run = check("--write-room a.json " + out + " " + dir.path("level.json"));
    EXPECT_EQ(run.status, 0) << run.out;
    for (const char* member : {"room.staticCollisionsSet", "room.toggleableCollisionsSet", "room.levers",
                               "room.cameraPaths[0].waypoints", "room"})
        EXPECT_NE(run.out.find(dir.path("a.json") + ": " + member + ": "), std::string::npos)
            << member << "\n"
            << run.out;
    EXPECT_NE(run.out.find("written to " + out + ", without the 5 parts listed above"), std::string::npos)
        << run.out;
    ASSERT_TRUE(fs::exists(out));

    fs::rename(out, dir.path("a.json"));
    auto game = loadGame(dir.path("level.json"));
    const Kelmar::Room& written = game->rooms[0];
    EXPECT_EQ(written.staticColliderCount, 0u);
    EXPECT_EQ(written.toggleableColliderCount, 0u);
    EXPECT_EQ(written.mechanismCount, 3u) << "the lever's mechanism is written as a room mechanism too";
    EXPECT_EQ(written.leverCount, 1u);
    EXPECT_EQ(written.cameraPaths[0].waypoints[1].timeRatio, 0.0f);
    EXPECT_TRUE(hasProblem(game->levelReport, "room.codeTrees[1].code.ifTrue.ifTrue.params.colliderId",
                           "no toggleable collider \"toggleableCollider0\""))
        << listProblems(game->levelReport);

    EXPECT_EQ(check("--write-room cave.json " + out + " " + dir.path("level.json")).status, 1);
}

// The loaders' lines (a load time per room) stay off standard output unless --verbose.
TEST(CheckTool, VerboseKeepsTheLoadersLines) {
    LevelDir dir("mistakes");
    const std::string quiet = check(dir.path("level.json")).out;
    EXPECT_EQ(quiet.find('\n'), quiet.rfind('\n')) << "only the summary line:\n" << quiet;

    CheckRun run = check("--verbose " + dir.path("level.json"));
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("2 rooms, no problems"), std::string::npos) << run.out;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3) << "a load time per room:\n" << run.out;

    EXPECT_EQ(check("--json --verbose " + dir.path("level.json")).status, 2);
}

namespace {

// Copies the fixture and replaces, in one of its files, the only occurrence of a text.
void edit(const LevelDir& dir, const std::string& file, const std::string& find, const std::string& replace) {
    std::ifstream in(dir.path(file), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = text.find(find);
    ASSERT_NE(at, std::string::npos) << file << " has no \"" << find << "\"";
    ASSERT_EQ(text.find(find, at + 1), std::string::npos) << file << " has \"" << find << "\" twice";
    dir.write(file, text.replace(at, find.size(), replace));
}

} // namespace

// The mistakes a level author makes that the game reads leniently (and then misbehaves): the
// checker names the member of each, with the file, and fails.
TEST(CheckTool, AuthorMistakesNameTheMember) {
    const std::string inAs = R"({"x": 10, "y": 10, "z": -20, "model")";
    const struct {
        std::string file, find, replace, member, fragment;
    } cases[] = {
        // Misspelt members.
        {"a.json", R"("playerPosition": {"x": 15)", R"("playerPositon": {"x": 15)",
         "room.doors[0].playerPositon", "did you mean playerPosition?"},
        {"a.json", R"("ifTrue": {"func": "launchToggleMechanism")",
         R"("iftrue": {"func": "launchToggleMechanism")", "room.codeTrees[0].code.iftrue",
         "did you mean ifTrue?"},
        {"a.json", R"("attributes": {"inside": true)", R"("attributes": {"Inside": true)",
         "room.staticCollisionsSet[0].attributes.Inside", "did you mean inside?"},
        {"a.json", R"("waypoints": [)", R"("wayPoints": [)", "room.cameraPaths[0].wayPoints",
         "did you mean waypoints?"},
        {"a.json",
         R"("duration": 2,)"
         "\n\t\t "
         R"("objectGroups")",
         R"("duration": 2,)"
         "\n\t\t "
         R"("objectgroups")",
         "room.mechanisms[0].objectgroups", "did you mean objectGroups?"},
        {"a.json", R"("duration": 2,)", R"("durration": 2,)", "room.mechanisms[0].durration",
         "did you mean duration?"},
        {"a.json", R"({"mechanismId": "pull", "codeTreeId")", R"({"mechanismId": "pull", "codeTreeID")",
         "room.levers[0].codeTreeID", "did you mean codeTreeId?"},
        {"a.json", R"("func": "takeRedKey")", R"("func": "takeRedkey")", "room.codeTrees[1].code.func",
         "did you mean takeRedKey?"},
        {"a.json", R"({"type": "AABB", "attributes": {"inside": true)",
         R"({"type": "aabb", "attributes": {"inside": true)", "room.staticCollisionsSet[0].type",
         "did you mean AABB?"},
        {"level.json", R"("wrapMode": "repeat")", R"("wrapMode": "Repeat")", "level.textures[0].wrapMode",
         "did you mean repeat?"},
        {"level.json", R"("wrapMode": "repeat"}])", R"("wrapMode": "repeat"}, {"path": "data/grass.png"}])",
         "level.textures[1].path", "already listed as level.textures[0]"},
        {"a.json", R"("id": "look", "duration": 3,)", R"("id": "look", "duration": 3, "loop": true,)",
         "room.cameraPaths[0].loop", "unknown member"},
        // Values of the wrong JSON type.
        {"a.json", inAs, R"({"x": "10", "y": 10, "z": -20, "model")", "room.staticObjects[0].x",
         "must be a number"},
        {"a.json", R"("open": true, "room": "b.json")", R"("open": "true", "room": "b.json")",
         "room.doors[0].open", "must be true or false"},
        {"a.json", R"("duration": 0.5,)", R"("duration": "0.5",)", "room.mechanisms[1].duration",
         "must be a number"},
        {"a.json", R"("playerPosition": {"x": 15, "y": 5, "z": -5})", R"("playerPosition": [15, 5, -5])",
         "room.doors[0].playerPosition", "must be a vector object"},
        {"a.json", R"("func": "takeRedKey")", R"("func": 5)", "room.codeTrees[1].code.func", "must be text"},
        {"a.json", R"("mechanismIndex": 0)", R"("mechanismIndex": 0.0)",
         "room.codeTrees[0].code.ifTrue.params.mechanismIndex", "must be a whole number"},
        {"b.json", R"("active": false)", R"("active": "no")", "room.toggleableCollisionsSet[0].active",
         "must be true or false"},
        // Missing members the game reads as nothing.
        {"level.json", R"(, "scale": {"x": 1, "y": 1, "z": 1})", "", "level.displayables[0].scale",
         "missing"},
        {"a.json",
         R"({"eye": {"x": 25, "y": 20, "z": -3}, "target": {"x": 25, "y": 50, "z": -8}, "timeRatio": 0.5})",
         R"({"eye": {"x": 25, "y": 20, "z": -3}, "target": {"x": 25, "y": 50, "z": -8}})",
         "room.cameraPaths[0].waypoints[1].timeRatio", "reads as 0"},
        // Boxes inside out or flat, room bounds swapped.
        {"a.json", R"("end": {"x": 2, "y": 2, "z": 10})", R"("end": {"x": -3, "y": 2, "z": 10})",
         "room.triggers[0].AABB", "the trigger never fires"},
        {"a.json", R"("end": {"x": 12, "y": 12, "z": -18})", R"("end": {"x": 8, "y": 12, "z": -18})",
         "room.staticCollisionsSet[1].attributes.AABB", "passes through it"},
        {"a.json", R"("end": {"x": 7, "y": 7, "z": -8})", R"("end": {"x": 7, "y": 7, "z": -12})",
         "room.levers[0].interactionAABB", "no volume"},
        {"b.json", R"("left": 0, "right": 30)", R"("left": 30, "right": 0)", "room.left",
         "must be below right"},
        // Names: duplicate trees, unlisted rooms, records of other rooms.
        {"b.json", R"("codeTrees": [)", R"("codeTrees": [{"id": "shut", "code": {"func": "takeRedKey"}}, )",
         "room.codeTrees[1].id", "already used by room.codeTrees[0]"},
        {"a.json", R"("room": "b.json")", R"("room": "c.json")", "room.doors[0].room",
         "level.rooms does not list it"},
        {"b.json", R"("colliderId": "fence")", R"("colliderId": "bars")",
         "room.codeTrees[0].code.params.colliderId", "a.json has one"},
        {"a.json", R"("params": {"doorIndex": 0}, "ifTrue")", R"("params": {"doorIndex": 1}, "ifTrue")",
         "room.codeTrees[2].code.ifTrue.params.doorIndex", "1 is past the 1 doors"},
        // Doors that land the swimmer in the wrong place.
        {"b.json", R"("playerPosition": {"x": 24, "y": 45, "z": -5})",
         R"("playerPosition": {"x": 24, "y": 49, "z": -5})", "room.doors[0].playerPosition",
         "back and forth"},
        {"a.json", R"("playerPosition": {"x": 15, "y": 5, "z": -5})",
         R"("playerPosition": {"x": 15, "y": 45, "z": -5})", "room.doors[0].playerPosition",
         "outside its water"},
        // Numbers the game clamps or truncates.
        {"a.json", inAs, R"({"x": 10, "y": 10, "z": -1e39, "model")", "room.staticObjects[0].z",
         "reads as infinity"},
        {"a.json", R"("ox": 0, "oy": 0, "oz": 0.5)", R"("ox": 0, "oy": 1, "oz": 0.5)",
         "room.staticObjects[2].ox", "more than 1"},
        {"a.json", inAs, R"({"x": 10, "y": 10, "z": -20, "oz": 0.5, "model")", "room.staticObjects[0].oz",
         "ignored without \"ox\""},
        {"a.json", R"("z": 15, "ox": 0, "oy": 0, "oz": 0, "timeRatio": 1})",
         R"("z": 15, "ox": 0, "oy": 0, "oz": 0, "timeRatio": 2})",
         "room.mechanisms[0].objectGroups[0].frames[1].timeRatio", "past 1"},
        // Syntax, by line and column.
        {"a.json", R"("right": 50, "bottom")", R"("right": 50 "bottom")", "(file)", "line 2, column"},
        {"b.json", "\n}}", "\n}} }", "(file)", "text after the end"},
    };
    for (const auto& c : cases) {
        LevelDir dir("mistakes");
        edit(dir, c.file, c.find, c.replace);
        const CheckRun run = check(dir.path("level.json"));
        EXPECT_EQ(run.status, 1) << c.member;
        EXPECT_NE(run.out.find(dir.path(c.file) + ": " + c.member + ": "), std::string::npos)
            << c.member << "\n"
            << run.out;
        EXPECT_NE(run.out.find(c.fragment), std::string::npos) << c.member << ": " << c.fragment << "\n"
                                                               << run.out;
    }
}

// The fixture itself is clean, "$schema" members included, and the game loads it whole.
TEST(CheckTool, SchemaMembersAreIgnored) {
    LevelDir dir("mistakes");
    const CheckRun run = check(dir.path("level.json"));
    EXPECT_EQ(run.status, 0) << run.out;
    auto game = loadGame(dir.path("level.json"));
    EXPECT_TRUE(game->levelReport.empty()) << listProblems(game->levelReport);
    EXPECT_EQ(game->rooms[0].doorCount, 1u);
    EXPECT_EQ(game->rooms[0].mechanismCount, 2u);
    EXPECT_EQ(game->rooms[0].leverCount, 1u);
}
