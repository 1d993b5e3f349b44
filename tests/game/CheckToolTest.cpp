/*
 * Runs the level checker as its own process through popen and judges what it prints on standard
 * output and its exit status. The status is 0 for a level with no problems, 1 when problems are
 * found or a room write is refused, and 2 for arguments it rejects. Most tests copy a fixture
 * level into a LevelDir, change one file with edit, then call check and look for lines of the form
 * "file: member: message". The --json output is parsed with rapidjson and compared as a whole, and
 * rooms written by --write-room are checked again to show nothing changes. Two tests also load the
 * fixture in the game through loadGame.
 */
#include "LevelFixture.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <cstdio>
#include <sys/wait.h>

#include <rapidjson/document.h>

namespace {

// A status of -1 means no exit code was read: popen failed or the tool did not end by exiting.
struct CheckRun {
    int status = -1;
    std::string out;
};

// Runs the checker with the given arguments from the repository root; standard error is
// dropped so only the tool's answer is captured.
CheckRun check(const std::string& arguments) {
    CheckRun run;
    // The shell applies the redirection after the tool's arguments, so only standard output
    // reaches the pipe.
    const std::string command = std::string(KELMAR_CHECK_PATH) + " " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    // On failure the run keeps status -1 and empty output, so every status expectation in the
    // tests fails.
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    // fread returns 0 only at end of output or on error, so all the tool's output is read before
    // pclose waits for it to end.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, n);
    const int status = pclose(pipe);
    // pclose returns a wait status, not the exit code; WIFEXITED and WEXITSTATUS decode it, and a
    // run killed by a signal keeps -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace

TEST(CheckTool, JsonDescribesRoomsInSlotOrderAndListsProblems) {
    LevelDir dir("order");
    // The "order" fixture has two rooms, a.json and b.json, and two problems, so the tool must
    // exit with 1 even in JSON mode.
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
    // b.json comes first with slot 0 although it sorts after a.json, so the list follows the
    // level's slots and not the names.
    EXPECT_STREQ(rooms[0]["name"].GetString(), "b.json");
    EXPECT_EQ(rooms[0]["slot"].GetInt(), 0);
    // b.json has no collision mesh ("none"), while a.json's is built on the first run, which is
    // what writes the cache read by the second run.
    EXPECT_STREQ(rooms[0]["meshSource"].GetString(), "none");
    EXPECT_STREQ(rooms[1]["name"].GetString(), "a.json");
    EXPECT_EQ(rooms[1]["staticColliders"].GetInt(), 3);
    EXPECT_STREQ(rooms[1]["meshSource"].GetString(), "built");
    EXPECT_GT(rooms[1]["meshTriangles"].GetInt(), 0);
    // Problems come in file order here: the level file's one first, then the room's one.
    ASSERT_EQ(doc["errors"].Size(), 2u);
    // One side is a std::string, so EXPECT_EQ compares the text; the member names are C strings on
    // both sides and need EXPECT_STREQ.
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
    // The "mistakes" fixture has no problems, so a plain run exits with 0 and prints only the
    // summary line.
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("2 rooms, no problems"), std::string::npos) << run.out;

    LevelDir faulty("order");
    run = check(faulty.path("level.json"));
    EXPECT_EQ(run.status, 1);
    // A plain problem line is the file's full path, the member path and then the message, each
    // part followed by ": ".
    EXPECT_NE(run.out.find(faulty.path("a.json") + ": room.codeTrees[0].code.params.colliderId: "),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("2 rooms, 2 problems"), std::string::npos) << run.out;

    // An unknown option gives 2, which keeps bad arguments apart from a level with problems (1).
    EXPECT_EQ(check("--frobnicate").status, 2);
}

namespace {

// On text that does not parse, the document has a parse error and is not an object, which the
// callers test through IsObject.
rapidjson::Document parsed(const std::string& text) {
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    return doc;
}

// The file is read in binary mode so the bytes are compared as written; a file that does not open
// gives an empty string.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

// Every shipped room, written by --write-room and put in its file's place: the checker's summary
// of the level (counts, bounds, collision mesh and its cache, problems and notes) is the one of
// the shipped level, nothing is listed as lost, and writing the copy again gives the same text.
TEST(CheckTool, ShippedRoomsRoundTripThroughTheWriter) {
    const fs::path shipped = fs::path(KELMAR_SOURCE_DIR) / "data/Kelmar";
    const rapidjson::Document level = parsed(fileText((shipped / "level.json").string()));
    std::vector<std::string> rooms;
    for (const auto& name : level["level"]["rooms"].GetArray())
        rooms.push_back(name.GetString());
    // The shipped level lists six rooms; each one below is rewritten on its own.
    ASSERT_EQ(rooms.size(), 6u);

    for (const std::string& name : rooms) {
        SCOPED_TRACE(name);
        // A fresh copy of the shipped level for each room, so the rewrite of one room never
        // changes the summary taken for the next.
        LevelDir dir;
        fs::copy(shipped, dir.dir, fs::copy_options::recursive);
        const std::string level = dir.path("level.json");
        const CheckRun before = check("--json " + level);
        ASSERT_EQ(before.status, 0) << before.out;
        const rapidjson::Document expected = parsed(before.out);
        ASSERT_TRUE(expected.IsObject()) << before.out;
        const std::string written = dir.path("written.json");
        // --write-room takes the room's name, the output path and then the level file.
        CheckRun run = check("--write-room " + name + " " + written + " " + level);
        ASSERT_EQ(run.status, 0) << run.out;
        // The level's notes and the summary; no part listed as lost.
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), expected["notes"].Size() + 1) << run.out;
        EXPECT_NE(run.out.find("written to " + written + "\n"), std::string::npos) << run.out;
        // The written copy takes the room file's place, so the next check loads the rewritten room
        // instead of the shipped one.
        fs::rename(written, dir.path(name));

        run = check("--json " + level);
        EXPECT_EQ(run.status, 0) << run.out;
        const rapidjson::Document summary = parsed(run.out);
        ASSERT_TRUE(summary.IsObject()) << run.out;
        // rapidjson's == compares the whole tree, so every count, bound, mesh field, problem and
        // note must match the shipped level's summary.
        EXPECT_TRUE(summary == expected) << run.out << "\nexpected\n" << before.out;

        // The room now read from the rewritten file is written again; the bytes must equal the
        // first rewrite.
        run = check("--write-room " + name + " " + written + " " + level);
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(fileText(written), fileText(dir.path(name))) << "a written room writes back unchanged";
    }
}

// A number the game reads as infinity cannot be written back: the writer names it and writes
// nothing, and the tool does not say "written".
TEST(CheckTool, WriteRoomRefusesANonFiniteNumber) {
    LevelDir dir("mistakes");
    std::ifstream in(dir.path("a.json"), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The 11 replaced characters are exactly "\"right\": 50"; 1e39 is beyond the largest float, so
    // the game reads it as infinity.
    text.replace(text.find(R"("right": 50)"), 11, R"("right": 1e39)");
    dir.write("a.json", text);
    const std::string out = dir.path("copy.json");
    const CheckRun run = check("--write-room a.json " + out + " " + dir.path("level.json"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find(out + ": room.right: is infinite or not a number"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("written to"), std::string::npos) << run.out;
    // A refused write leaves neither the output file nor a temporary file with ".tmp" in its name
    // in the folder.
    EXPECT_FALSE(fs::exists(out));
    for (const auto& entry : fs::directory_iterator(dir.dir))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path() << " left behind";
}

// Started where there is no data/, the tool says which data folder it uses, once, on standard
// error, and still checks the level named from where it was started.
TEST(CheckTool, SaysWhichDataFolderItUses) {
    LevelDir dir("mistakes");
    // The redirections are applied left to right: "2>&1" sends standard error into the pipe, then
    // ">/dev/null" drops standard output, so the pipe holds only the tool's messages.
    const std::string command =
        "cd " + dir.dir.string() + " && " + KELMAR_CHECK_PATH + " level.json 2>&1 >/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string err;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        err.append(buffer, n);
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err;
    // The message names the source tree's data folder and must appear exactly once, with nothing
    // else on standard error.
    EXPECT_EQ(err, "Using the data folder " + (fs::path(KELMAR_SOURCE_DIR) / "data").string() +
                       " (the current folder has no data/)\n");
    // From the project's root nothing is said.
    EXPECT_EQ(check(dir.path("level.json")).status, 0);
}

// The loaders' lines (a load time per room) stay off standard output unless --verbose.
TEST(CheckTool, VerboseKeepsTheLoadersLines) {
    LevelDir dir("mistakes");
    const std::string quiet = check(dir.path("level.json")).out;
    // At most one newline: the quiet run prints just the summary and none of the loaders' lines.
    EXPECT_EQ(quiet.find('\n'), quiet.rfind('\n')) << "only the summary line:\n" << quiet;

    CheckRun run = check("--verbose " + dir.path("level.json"));
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("2 rooms, no problems"), std::string::npos) << run.out;
    // Three newlines are the summary and one load time for each of the two rooms.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3) << "a load time per room:\n" << run.out;

    // --json and --verbose together are rejected as arguments, with status 2.
    EXPECT_EQ(check("--json --verbose " + dir.path("level.json")).status, 2);
}

namespace {

// Copies the fixture and replaces, in one of its files, the only occurrence of a text.
void edit(const LevelDir& dir, const std::string& file, const std::string& find, const std::string& replace) {
    std::ifstream in(dir.path(file), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = text.find(find);
    // A failed ASSERT in this helper returns only from edit; the test goes on and its own
    // expectations then fail.
    ASSERT_NE(at, std::string::npos) << file << " has no \"" << find << "\"";
    // Searching again from one past the first match finds a second copy, which would make the edit
    // ambiguous.
    ASSERT_EQ(text.find(find, at + 1), std::string::npos) << file << " has \"" << find << "\" twice";
    dir.write(file, text.replace(at, find.size(), replace));
}

} // namespace

// The mistakes a level author makes that the game reads leniently (and then misbehaves): the
// checker names the member of each, with the file, and fails.
TEST(CheckTool, AuthorMistakesNameTheMember) {
    // The opening of the first static object in a.json, used as the search text by several cases
    // that change its numbers.
    const std::string inAs = R"({"x": 10, "y": 10, "z": -20, "model")";
    const std::string firstFrame = R"({"x": 0, "y": 0, "z": 0, "ox": 0, "oy": 0, "oz": 0, "timeRatio": 0},)";
    // Searching for the first frame together with the start of the next keeps the match to a
    // single place in the file.
    const std::string nextFrame = "\n\t\t\t\t"
                                  R"({"x": 0, "y": 0, "z": 15)";
    // Deleting these later waypoints leaves the first camera path with only its first waypoint.
    const std::string laterWaypoints =
        ",\n\t\t\t"
        R"({"eye": {"x": 25, "y": 20, "z": -3}, "target": {"x": 25, "y": 50, "z": -8}, "timeRatio": 0.5},)"
        "\n\t\t\t"
        R"({"eye": {"x": 25, "y": 30, "z": -4}, "target": {"x": 25, "y": 50, "z": -9}, "timeRatio": 1})";
    // Each case holds the file to edit, the text to find and its replacement, the member path
    // expected after "file: ", and a fragment of the message.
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
        {"a.json", R"("z": 15, "ox": 0, "oy": 0, "oz": 0, "timeRatio": 1})",
         R"("z": 15, "ox": 0, "oy": 0, "oz": 0, "timeRatio": 0})",
         "room.mechanisms[0].objectGroups[0].frames[1].timeRatio", "repeats the previous frame's"},
        {"a.json", firstFrame + nextFrame,
         R"({"x": 0, "y": 0, "z": 0, "ox": 0, "oy": 0, "oz": 0, "timeRatio": 0.2},)" + nextFrame,
         "room.mechanisms[0].objectGroups[0].frames[0].timeRatio", "the first frame must be at 0"},
        {"a.json", R"("ox": -0.34202, "oy": 0, "oz": 0, "timeRatio": 1})",
         R"("ox": -0.34202, "oy": 0, "oz": 0, "timeRatio": 0.8})",
         "room.mechanisms[1].objectGroups[0].frames[1].timeRatio", "the last frame must be at 1"},
        // Records that never take effect.
        {"a.json", R"("id": "look", "duration": 3,)", R"("id": "look", "duration": 0,)",
         "room.cameraPaths[0].duration", "never plays"},
        {"a.json", laterWaypoints, "", "room.cameraPaths[0].waypoints", "needs at least two"},
        {"level.json", R"("scale": {"x": 1, "y": 1, "z": 1})", R"("scale": {"x": 1, "y": 0, "z": 1})",
         "level.displayables[0].scale.y", "flattens the model"},
        {"a.json", R"("room": "b.json")", R"("room": "a.json")", "room.doors[0].room", "own room"},
        // Water that is rock, and boxes, arrivals and the start the swimmer cannot reach.
        {"a.json", R"("attributes": {"inside": true, "AABB")", R"("attributes": {"AABB")",
         "room.staticCollisionsSet[0].attributes.inside", "the box is then solid and fills the room"},
        {"a.json", R"("start": {"x": 20, "y": 48, "z": -20}, "end": {"x": 28, "y": 50, "z": 1})",
         R"("start": {"x": 20, "y": 50, "z": -20}, "end": {"x": 28, "y": 53, "z": 1})",
         "room.doors[0].roomChangeAABB", "past the room's top: the swimmer is held at y 1 to 49"},
        {"a.json", R"("AABB": {"start": {"x": -2, "y": -2, "z": -10}, "end": {"x": 2, "y": 2, "z": 10}})",
         R"("AABB": {"start": {"x": 38, "y": 38, "z": -12}, "end": {"x": 42, "y": 42, "z": -8}})",
         "room.triggers[0].AABB", "relative to its position (25, 25, -10)"},
        {"a.json", R"("AABB": {"start": {"x": -1, "y": -1, "z": -1}, "end": {"x": 1, "y": 1, "z": 1}})",
         R"("AABB": {"start": {"x": -1, "y": -1, "z": 6}, "end": {"x": 1, "y": 1, "z": 8}})",
         "room.collectibles[0].trigger.AABB", "above the water's surface"},
        {"a.json", R"("start": {"x": 3, "y": 3, "z": -12}, "end": {"x": 7, "y": 7, "z": -8})",
         R"("start": {"x": 3, "y": 3, "z": -30}, "end": {"x": 7, "y": 7, "z": -25})",
         "room.levers[0].interactionAABB", "outside every water box"},
        {"b.json", R"("playerPosition": {"x": 24, "y": 45, "z": -5})",
         R"("playerPosition": {"x": 11, "y": 11, "z": -19})", "room.doors[0].playerPosition",
         "inside solid boxes (widened by the swimmer's radius 0.8): room.staticCollisionsSet[1]"},
        {"a.json", R"("start": {"x": 10, "y": 10, "z": -19.9}, "end": {"x": 12, "y": 12, "z": -18})",
         R"("start": {"x": 24, "y": 24, "z": -6}, "end": {"x": 26, "y": 26, "z": -4})", "room",
         "starts the swimmer at (25, 25, -5)"},
        // Syntax, by line and column, and what hand-edited files get wrong.
        {"a.json", R"("right": 50, "bottom")", R"("right": 50 "bottom")", "(file)", "line 2, column"},
        {"b.json", "\n}}", "\n}} }", "(file)", "text after the end"},
        {"a.json", R"({"$schema")",
         "\xEF\xBB\xBF"
         R"({"$schema")",
         "(file)", "byte-order mark"},
        {"a.json", R"("entryTransition": true,)", R"("entryTransition": true, // fades in)", "(file)",
         "line 3, column 27: a comment; JSON allows none"},
        {"a.json", R"({"func": "takeRedKey"}})", R"({"func": "takeRedKey",}})", "(file)",
         "JSON allows no trailing comma"},
        {"a.json", R"("entryTransition": true,)",
         R"("entryTransition": true, "deep": )" + std::string(60000, '[') + std::string(60000, ']') + ",",
         "(file)", "nested more than 256 levels deep"},
    };
    // Each case starts from a fresh copy of the clean fixture, so every run holds exactly one
    // mistake.
    for (const auto& c : cases) {
        LevelDir dir("mistakes");
        edit(dir, c.file, c.find, c.replace);
        const CheckRun run = check(dir.path("level.json"));
        EXPECT_EQ(run.status, 1) << c.member;
        // The member must follow the edited file's own path, so a mistake blamed on another file
        // does not pass.
        EXPECT_NE(run.out.find(dir.path(c.file) + ": " + c.member + ": "), std::string::npos)
            << c.member << "\n"
            << run.out;
        // The fragment is searched anywhere in the output, so it checks the wording and not where
        // on the line it appears.
        EXPECT_NE(run.out.find(c.fragment), std::string::npos) << c.member << ": " << c.fragment << "\n"
                                                               << run.out;
    }
}

// Boxes the mesh builder cannot cut make it print "Impossible!" with no file or box; the
// checker names both boxes in a note, which does not fail the level.
TEST(CheckTool, BoxesSharingAFaceAreNamedInANote) {
    LevelDir dir("mistakes");
    // Moving the box's start from -19.9 to -20 makes the two static boxes share a face.
    edit(dir, "a.json", R"("start": {"x": 10, "y": 10, "z": -19.9})",
         R"("start": {"x": 10, "y": 10, "z": -20})");
    const CheckRun run = check(dir.path("level.json"));
    // A note does not fail the level: the status stays 0 and the summary counts the note apart
    // from problems.
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find(dir.path("a.json") +
                           ": room.staticCollisionsSet[0]: note: meets room.staticCollisionsSet[1] where the "
                           "collision-mesh builder cannot cut them"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("2 rooms, no problems (1 note)"), std::string::npos) << run.out;
}

// A room file that does not read is said once, on its own file: the doors that lead into it
// are not judged against the empty room the game made of it.
TEST(CheckTool, AnUnreadableRoomIsNotBlamedOnTheDoorsIntoIt) {
    LevelDir dir("mistakes");
    // The doubled comma makes b.json fail to parse, so the game makes an empty room of it.
    edit(dir, "b.json", R"("left": 0, "right": 30,)", R"("left": 0, "right": 30,,)");
    const CheckRun run = check(dir.path("level.json"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find(dir.path("b.json") + ": (file): "), std::string::npos) << run.out;
    // The door from a.json into b.json is not judged against that empty room, so the only problem
    // is on b.json itself.
    EXPECT_EQ(run.out.find(dir.path("a.json") + ": room.doors[0].playerPosition"), std::string::npos)
        << run.out;
}

// The fixture itself is clean, "$schema" members included, and the game loads it whole.
TEST(CheckTool, SchemaMembersAreIgnored) {
    LevelDir dir("mistakes");
    const CheckRun run = check(dir.path("level.json"));
    EXPECT_EQ(run.status, 0) << run.out;
    // The same fixture loaded in the game reports nothing and keeps the door, both mechanisms and
    // the lever of its first room.
    auto game = loadGame(dir.path("level.json"));
    EXPECT_TRUE(game->levelReport.empty()) << listProblems(game->levelReport);
    EXPECT_EQ(game->rooms[0].doorCount, 1u);
    EXPECT_EQ(game->rooms[0].mechanismCount, 2u);
    EXPECT_EQ(game->rooms[0].leverCount, 1u);
}

// The writer keeps everything of a room; what it cannot keep is text the room holds no record
// of (a tree nobody names, "$schema"), and the checker names it.
TEST(CheckTool, WriteRoomListsWhatTheRoomHoldsNoRecordOf) {
    LevelDir dir("mistakes");
    // A tree that nothing names is added as codeTrees[0]; the room keeps no record of it, so the
    // writer cannot keep it.
    edit(dir, "a.json", R"("codeTrees": [)",
         R"("codeTrees": [{"id": "spare", "code": {"func": "takeRedKey"}}, )");
    const std::string out = dir.path("copy.json");
    CheckRun run = check("--write-room a.json " + out + " " + dir.path("level.json"));
    EXPECT_EQ(run.status, 0) << run.out;
    // Both the "$schema" member and the unnamed tree are listed against a.json, the file they came
    // from.
    for (const char* member : {"$schema", "room.codeTrees[0]"})
        EXPECT_NE(run.out.find(dir.path("a.json") + ": " + member + ": "), std::string::npos)
            << member << "\n"
            << run.out;
    // The count in "without the 2 parts" matches the two lines listed above it, and the file is
    // still written.
    EXPECT_NE(run.out.find("written to " + out + ", without the 2 parts listed above"), std::string::npos)
        << run.out;
    ASSERT_TRUE(fs::exists(out));
    // Naming a room the level does not list makes the write fail with 1.
    EXPECT_EQ(check("--write-room cave.json " + out + " " + dir.path("level.json")).status, 1);
}
