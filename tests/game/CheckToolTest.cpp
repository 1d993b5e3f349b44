#include "LevelFixture.h"

#include <algorithm>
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
    EXPECT_EQ(run.status, 1) << "the fixture has one unresolved collider";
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
    ASSERT_EQ(doc["errors"].Size(), 1u);
    EXPECT_EQ(doc["errors"][0]["file"].GetString(), dir.path("a.json"));
    EXPECT_STREQ(doc["errors"][0]["member"].GetString(), "room.codeTrees[0].code.params.colliderId");

    // The second run reads the cache the first one wrote.
    run = check("--json " + dir.path("level.json"));
    doc.Parse(run.out.c_str());
    ASSERT_FALSE(doc.HasParseError());
    EXPECT_STREQ(doc["rooms"][1]["meshSource"].GetString(), "cache");
}

TEST(CheckTool, PlainRunPrintsProblemLinesAndASummary) {
    LevelDir clean("logic");
    CheckRun run = check(clean.path("level.json"));
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("2 rooms, no problems"), std::string::npos) << run.out;

    LevelDir faulty("order");
    run = check(faulty.path("level.json"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find(faulty.path("a.json") + ": room.codeTrees[0].code.params.colliderId: "),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("2 rooms, 1 problem"), std::string::npos) << run.out;

    EXPECT_EQ(check("--frobnicate").status, 2);
}

TEST(CheckTool, WriteRoomWritesALoadableRoom) {
    LevelDir dir("logic");
    const std::string out = dir.path("copy.json");
    CheckRun run = check("--write-room room.json " + out + " " + dir.path("level.json"));
    EXPECT_EQ(run.status, 0) << run.out;
    ASSERT_TRUE(fs::exists(out));
    fs::rename(out, dir.path("room.json"));
    auto game = loadGame(dir.path("level.json"));
    EXPECT_TRUE(game->levelReport.empty()) << listProblems(game->levelReport);
    EXPECT_EQ(game->rooms[0].leverCount, 2u);

    EXPECT_EQ(check("--write-room cave.json " + out + " " + dir.path("level.json")).status, 1);
}

// The loaders' lines (a load time per room) stay off standard output unless --verbose.
TEST(CheckTool, VerboseKeepsTheLoadersLines) {
    LevelDir dir("logic");
    const std::string quiet = check(dir.path("level.json")).out;
    EXPECT_EQ(quiet.find('\n'), quiet.rfind('\n')) << "only the summary line:\n" << quiet;

    CheckRun run = check("--verbose " + dir.path("level.json"));
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("2 rooms, no problems"), std::string::npos) << run.out;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3) << "a load time per room:\n" << run.out;

    EXPECT_EQ(check("--json --verbose " + dir.path("level.json")).status, 2);
}
