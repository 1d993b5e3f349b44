// kelmar-replay without a GPU: the script, the trace and the pause, on the fixture level.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "GameFolder.h"
#include "InputManager.h"
#include "Replay.h"

namespace {

namespace fs = std::filesystem;

// All tests of the suite share one copy of the fixture game folder. It is made before the first
// test and removed after the last, so scripts and traces written by one test are still there for
// the next.
class ReplayTrace : public testing::Test {
protected:
    static fs::path folder;
    static void SetUpTestSuite() {
        folder = makeGameFolder("replay-trace", fs::path(KELMAR_SOURCE_DIR) / "tests/play/fixtures/Kelmar");
    }
    static void TearDownTestSuite() { fs::remove_all(folder); }
    // Every run uses the headless program in the shared folder. The tests below expect 0 for a
    // clean run, 1 for a level that cannot load and 2 for refused arguments.
    int replay(const std::string& arguments) {
        return runReplay(REPLAY_HEADLESS, folder.string(), arguments);
    }
    std::string log() { return readText((folder / "replay.log").string()); }
};
fs::path ReplayTrace::folder;

TEST_F(ReplayTrace, WritesOneLinePerFrameWithTheGameState) {
    // Each script line is a frame number, a key and down or up, and a line starting with # is
    // skipped. Space is held for frames 0 to 29 and Right for 40 to 59. Escape pressed and
    // released at 80 pauses, and pressed again at 90 resumes.
    writeText((folder / "keys.txt").string(),
              "# stroke, then turn\n0 Space down\n30 Space up\n40 Right down\n"
              "60 Right up\n80 Escape down\n80 Escape up\n90 Escape down\n");
    // 100 frames of 0.02 s each, so the run covers 2 s of game time.
    ASSERT_EQ(replay("--frames 100 --dt 0.02 --script keys.txt --trace trace.jsonl"), 0) << log();
    auto lines = readTrace((folder / "trace.jsonl").string());
    ASSERT_EQ(lines.size(), 100u);

    // MemberCount must equal this list's length, so any field added to or removed from the trace
    // must be changed here too.
    const char* keys[] = {"frame",          "clock",         "room",
                          "position",       "eye",           "yaw",
                          "pitch",          "charge",        "speed",
                          "keys",           "transitioning", "mechanisms",
                          "levers",         "doors",         "entryTransition",
                          "transitionTime", "cameraPath",    "help",
                          "paused",         "colliders",     "triggers",
                          "codeTrees",      "input"};
    for (size_t i = 0; i < lines.size(); ++i) {
        ASSERT_TRUE(lines[i].IsObject()) << "line " << i;
        EXPECT_EQ(lines[i].MemberCount(), std::size(keys));
        for (const char* k : keys)
            ASSERT_TRUE(lines[i].HasMember(k)) << k << " on line " << i;
        // Frames are numbered from 0, so each trace line's frame equals its index.
        EXPECT_EQ(lines[i]["frame"].GetUint(), i);
    }
    const auto& first = lines[0];
    EXPECT_STREQ(first["room"].GetString(), "start.json");
    EXPECT_TRUE(first["help"].GetBool());
    EXPECT_TRUE(first["cameraPath"].IsNull());
    EXPECT_EQ(first["keys"].Size(), 0u);
    // Space is already down on frame 0, and the charge reads 0.2 on that first line.
    EXPECT_NEAR(first["charge"].GetFloat(), 0.2f, 1e-5);
    // The trailing camera: 5 back along the view and 2 along the diver's up, still turning from
    // the start-up view on the first frame, so between 3 and 7 units from the diver.
    ASSERT_EQ(first["eye"].Size(), 3u);
    // The squared distance between eye and position, summed over the three axes.
    float distance2 = 0;
    for (unsigned i = 0; i < 3; ++i) {
        float d = first["eye"][i].GetFloat() - first["position"][i].GetFloat();
        distance2 += d * d;
    }
    EXPECT_GE(std::sqrt(distance2), 3.0f);
    EXPECT_LE(std::sqrt(distance2), 7.0f);

    // Released at frame 30 after 30 frames of charge: the glide starts at 6 - 0.2.
    EXPECT_NEAR(lines[30]["speed"].GetFloat(), 5.8f, 1e-4);
    // The charge drops to exactly 0 on the frame Space is released, so the comparison can be
    // exact.
    EXPECT_EQ(lines[30]["charge"].GetFloat(), 0);
    // Right for 20 frames: 0.4 s of turn, yaw -60 wrapped to 300.
    EXPECT_NEAR(lines[79]["yaw"].GetFloat(), 300, 1e-2);

    // Escape pauses frames 80 to 89: no update, the clock repeats.
    for (int f = 80; f < 90; ++f) {
        // Frames 80 to 89 are paused. Frame 90's Escape press ends the pause on that same frame.
        EXPECT_TRUE(lines[f]["paused"].GetBool());
        // Exact equality holds because a paused frame runs no update, so the clock value repeats
        // bit for bit.
        EXPECT_EQ(lines[f]["clock"].GetFloat(), lines[79]["clock"].GetFloat());
    }
    EXPECT_FALSE(lines[90]["paused"].GetBool());
    // Frame 90 is updated again, so its clock has moved past frame 79's.
    EXPECT_GT(lines[90]["clock"].GetFloat(), lines[79]["clock"].GetFloat());
}

// A controller scripted like the keys: the South button and a full stick play exactly as
// Space and the Right arrow, half a stick turns half as fast, a stick inside the dead zone
// does not turn, and Start pauses like Escape.
TEST_F(ReplayTrace, AScriptedControllerStrokesTurnsAndPauses) {
    // keys.txt is rewritten here with the same stroke and turn as the first four pad events, so
    // the two runs can be compared frame by frame.
    writeText((folder / "keys.txt").string(), "0 Space down\n30 Space up\n40 Right down\n60 Right up\n");
    // Start pressed at 70 pauses the game. The second press at 75 resumes it, with no release
    // needed in between.
    writeText((folder / "pad.txt").string(),
              "0 pad:South down\n30 pad:South up\n40 pad:LeftX 1\n60 pad:LeftX 0\n"
              "70 pad:Start down\n71 pad:Start up\n75 pad:Start down\n");
    // half.txt has no stroke. The stick sits at 0.5 from frame 40, then at 0.1 from 60, which is
    // inside the dead zone and so acts like 0.
    writeText((folder / "half.txt").string(), "40 pad:LeftX 0.5\n60 pad:LeftX 0.1\n");
    ASSERT_EQ(replay("--frames 80 --dt 0.02 --script keys.txt --trace keys.jsonl"), 0) << log();
    ASSERT_EQ(replay("--frames 80 --dt 0.02 --script pad.txt --trace pad.jsonl"), 0) << log();
    ASSERT_EQ(replay("--frames 80 --dt 0.02 --script half.txt --trace half.jsonl"), 0) << log();
    auto keys = readTrace((folder / "keys.jsonl").string());
    auto pad = readTrace((folder / "pad.jsonl").string());
    auto half = readTrace((folder / "half.jsonl").string());
    ASSERT_EQ(pad.size(), 80u);
    ASSERT_EQ(half.size(), 80u);
    // Only frames 0 to 69 are compared, because from 70 the pad run is paused and the key run is
    // not. Exact float equality requires both inputs to take the same path through the update.
    for (int f = 0; f < 70; ++f) {
        SCOPED_TRACE(f);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(pad[f]["position"][axis].GetFloat(), keys[f]["position"][axis].GetFloat());
        EXPECT_EQ(pad[f]["yaw"].GetFloat(), keys[f]["yaw"].GetFloat());
        EXPECT_EQ(pad[f]["speed"].GetFloat(), keys[f]["speed"].GetFloat());
    }
    // 300 is 360 - 60. Twenty frames of 0.02 s give 0.4 s, and 60 degrees in 0.4 s is 150 degrees
    // a second, the same rate the Right arrow gives.
    EXPECT_NEAR(pad[69]["yaw"].GetFloat(), 300, 1e-2) << "a full stick turns like the arrow";
    // Half the stick gives 75 degrees a second, so 0.4 s turns 30 degrees, and 360 - 30 = 330. A
    // stick left at 0.1 would have kept turning past frame 60.
    EXPECT_NEAR(half[69]["yaw"].GetFloat(), 330, 1e-2) << "half a stick, half the turn; 0.1 is rest";
    EXPECT_FALSE(pad[69]["paused"].GetBool());
    // The pause starts on the frame Start is pressed and holds through 74. Frame 75's press clears
    // it on that same frame.
    EXPECT_TRUE(pad[70]["paused"].GetBool());
    EXPECT_TRUE(pad[74]["paused"].GetBool());
    EXPECT_FALSE(pad[75]["paused"].GetBool());
}

// Every key of the pad, the room editor's included, is scripted by its name; the mouse lines
// move the cursor and press its buttons, a click inside one frame reaches the game's poll as a
// press, and the trace shows what the game read.
TEST_F(ReplayTrace, ScriptedKeysAndMouseReachTheGamesPoll) {
    // Right is held over frames 1 and 2. Left goes down and up within frame 2, so it shows only in
    // pressed, not in buttons. The cursor at 0,721 lies below a 720-pixel screen and is still
    // taken as given. The wheel's -2 lasts only frame 3.
    std::string script = "1 mouse 640 361\n1 mouse:right down\n"
                         "2 mouse:left down\n2 mouse:left up\n2 mouse 0 721\n"
                         "3 mouse:right up\n3 mouse:wheel -2\n";
    std::string allKeys;
    // Every named key goes down at frame 5 and up at 6. allKeys joins the names in table order, so
    // the trace must list held keys in that same order.
    for (const InputKeyNames& row : inputKeyNames) {
        script += "5 " + std::string(row.scriptName) + " down\n6 " + row.scriptName + " up\n";
        allKeys += std::string(allKeys.empty() ? "" : " ") + row.scriptName;
    }
    writeText((folder / "input.txt").string(), script);
    ASSERT_EQ(replay("--frames 7 --script input.txt --trace input.jsonl"), 0) << log();
    auto lines = readTrace((folder / "input.jsonl").string());
    ASSERT_EQ(lines.size(), 7u);

    // Joins a JSON array of strings with single spaces, so an empty array gives "" and compares
    // equal to the table's empty entries.
    auto words = [](const rapidjson::Value& list) {
        std::string out;
        for (const auto& word : list.GetArray())
            out += std::string(out.empty() ? "" : " ") + word.GetString();
        return out;
    };
    // One row of expected input per frame: the cursor, held buttons, buttons newly pressed that
    // frame, wheel notches and held keys.
    struct Frame {
        unsigned frame;
        float x, y;
        const char* buttons;
        const char* pressed;
        float wheel;
        const char* keys;
    };
    // Frame 1 shows right both held and pressed because it goes down that frame. Frame 2 shows it
    // only held, while left shows only as pressed.
    const Frame frames[] = {
        {0, 0, 0, "", "", 0, ""},
        {1, 640, 361, "right", "right", 0, ""},
        {2, 0, 721, "right", "left", 0, ""},
        {3, 0, 721, "", "", -2, ""},
        {4, 0, 721, "", "", 0, ""},
        {5, 0, 721, "", "", 0, allKeys.c_str()},
        {6, 0, 721, "", "", 0, ""},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.frame);
        // The expected values are read from the trace's input object, which records what the
        // game's poll saw.
        const rapidjson::Value& input = lines[f.frame]["input"];
        ASSERT_TRUE(input.IsObject());
        EXPECT_EQ(input["mouse"][0].GetFloat(), f.x);
        EXPECT_EQ(input["mouse"][1].GetFloat(), f.y);
        EXPECT_EQ(words(input["buttons"]), f.buttons);
        EXPECT_EQ(words(input["pressed"]), f.pressed);
        EXPECT_EQ(input["wheel"].GetFloat(), f.wheel);
        EXPECT_EQ(words(input["keys"]), f.keys);
    }
}

// At 0.02 s a frame, frames 498 and 500 fall either side of the ten seconds. Frame 499, right at
// the edge, is not checked.
TEST_F(ReplayTrace, TheHelpPictureGoesAfterTenSeconds) {
    ASSERT_EQ(replay("--frames 520 --dt 0.02 --trace help.jsonl"), 0) << log();
    auto lines = readTrace((folder / "help.jsonl").string());
    ASSERT_EQ(lines.size(), 520u);
    EXPECT_TRUE(lines[498]["help"].GetBool());
    EXPECT_FALSE(lines[500]["help"].GetBool());
}

// Every case must end with status 2 and its message somewhere in the log. Some cases give only the
// tail of a message, to check the part that changes between cases.
TEST_F(ReplayTrace, BadArgumentsAndScriptsAreRefusedWithOneLine) {
    struct {
        const char* script;
        const char* arguments;
        const char* message;
    } cases[] = {
        {nullptr, "--dt 0.02", "--frames is required"},
        {nullptr, "--frames 3 --dt -1", "--dt: \"-1\" is not a positive number of seconds"},
        {nullptr, "--frames 3 --bogus", "unknown option \"--bogus\""},
        {nullptr, "--frames 3 --start-room cave.json",
         "the level has no room \"cave.json\" (next.json, start.json)"},
        {nullptr, "--frames 3 --start-room start.json --at 1,2", "--at: \"1,2\" is not X,Y,Z"},
        {nullptr, "--frames 3 --heading 90", "--at and --heading go with --start-room"},
        {nullptr, "--frames 3 --shot 2:x.png", "--shot needs the OpenGL backend"},
        {nullptr, "--frames 3 --shot 12", "--shot: \"12\" is not FRAME:PATH"},
        {nullptr, "--frames 3 --shot x:a.png", "--shot: \"x:a.png\" is not FRAME:PATH"},
        {nullptr, "--frames 3 --script missing.txt", "missing.txt: cannot open the script"},
        {"0 Space down\n5 Home down\n", "--frames 3 --script bad.txt", "bad.txt:2: unknown key \"Home\""},
        {"x Space down\n", "--frames 3 --script bad.txt", "bad.txt:1: \"x\" is not a frame number"},
        {"1 Space pressed\n", "--frames 3 --script bad.txt", "bad.txt:1: expected \"down\" or \"up\""},
        {"1 pad:Triangle down\n", "--frames 3 --script bad.txt", "bad.txt:1: unknown key \"pad:Triangle\""},
        {"1 pad:LeftX down\n", "--frames 3 --script bad.txt",
         "bad.txt:1: expected a stick position from -1 to 1 after pad:LeftX, found \"down\""},
        {"1 pad:LeftY 1.5\n", "--frames 3 --script bad.txt", "found \"1.5\""},
        {"1 pad:South 0.5\n", "--frames 3 --script bad.txt", "bad.txt:1: expected \"down\" or \"up\""},
        {"1 mouse:middle down\n", "--frames 3 --script bad.txt", "bad.txt:1: unknown key \"mouse:middle\""},
        {"1 mouse:left 1\n", "--frames 3 --script bad.txt", "bad.txt:1: expected \"down\" or \"up\""},
        {"\n1 mouse 640\n", "--frames 3 --script bad.txt",
         "bad.txt:2: expected the cursor's pixel X Y (two numbers from 0) after mouse, found \"640\""},
        {"1 mouse 640 -2\n", "--frames 3 --script bad.txt", "bad.txt:1: expected the cursor's pixel X Y"},
        {"1 mouse 6x0 2\n", "--frames 3 --script bad.txt", "found \"6x0 2\""},
        {"1 mouse 640 nan\n", "--frames 3 --script bad.txt", "found \"640 nan\""},
        {"1 mouse 640 360 1\n", "--frames 3 --script bad.txt", "bad.txt:1: unexpected \"1\" at the end"},
        {"1 mouse:wheel down\n", "--frames 3 --script bad.txt",
         "bad.txt:1: expected a number of notches after mouse:wheel, found \"down\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        // A case without a script leaves the previous bad.txt in place, which is harmless because
        // its arguments do not name the file.
        if (c.script) writeText((folder / "bad.txt").string(), c.script);
        EXPECT_EQ(replay(c.arguments), 2);
        EXPECT_NE(log().find(c.message), std::string::npos) << log();
    }
}

// --help counts as a clean run with status 0, and its option list goes to the same log.
TEST_F(ReplayTrace, HelpListsTheOptions) {
    EXPECT_EQ(replay("--help"), 0);
    for (const char* option : {"--level", "--start-room", "--at", "--heading", "--no-help", "--trace"})
        EXPECT_NE(log().find(option), std::string::npos) << option;
}

// Another level, begun in a chosen room and place: the trace shows the room's logic at work
// (a lever pulled, its tree run; a trigger entered, its tree and camera path started).
TEST_F(ReplayTrace, ARoomIsPlayedFromAChosenPlaceWithItsLogicTraced) {
    // tri.json is placed at the same relative path it has in the source tree, inside the shared
    // folder.
    fs::create_directories(folder / "tests/game/fixtures");
    fs::copy_file(fs::path(KELMAR_SOURCE_DIR) / "tests/game/fixtures/tri.json",
                  folder / "tests/game/fixtures/tri.json", fs::copy_options::overwrite_existing);
    fs::copy(fs::path(KELMAR_SOURCE_DIR) / "tests/game/fixtures/mistakes", folder / "mistakes",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const std::string level = "--dt 0.02 --level mistakes/level.json --start-room a.json --no-help ";

    // LeftCtrl is held for frames 0 to 2, next to the lever, from the start point given by --at.
    writeText((folder / "lever.txt").string(), "0 LeftCtrl down\n3 LeftCtrl up\n");
    ASSERT_EQ(replay(level + "--frames 40 --at 5,5,-10 --script lever.txt --trace lever.jsonl"), 0) << log();
    auto lines = readTrace((folder / "lever.jsonl").string());
    ASSERT_EQ(lines.size(), 40u);
    EXPECT_STREQ(lines[0]["room"].GetString(), "a.json");
    EXPECT_FALSE(lines[0]["help"].GetBool());
    // The start point's Y of 5 from --at appears unchanged on the first frame.
    EXPECT_EQ(lines[0]["position"][1].GetFloat(), 5);
    EXPECT_TRUE(lines[1]["levers"][0]["moving"].GetBool());
    // Finds the first frame on which exactly one code tree ran.
    int ran = -1;
    for (size_t f = 0; f < lines.size() && ran < 0; ++f)
        if (lines[f]["codeTrees"].Size() == 1) ran = static_cast<int>(f);
    ASSERT_GE(ran, 0) << "the lever's tree never ran";
    // The lever has stopped moving by the frame its tree runs.
    EXPECT_STREQ(lines[ran]["codeTrees"][0].GetString(), "openGate");
    EXPECT_FALSE(lines[ran]["levers"][0]["moving"].GetBool());
    // Without the red key the tree stops at its first node: the gate stays, its bars too.
    EXPECT_FALSE(lines.back()["mechanisms"][0]["moving"].GetBool());
    // On the last frame the gate's first collider and first door are both still reported as true.
    EXPECT_TRUE(lines.back()["colliders"][0].GetBool());
    EXPECT_TRUE(lines.back()["doors"][0].GetBool());

    // A 25-frame stroke from 25,21,-10 facing heading 180 carries the swimmer into the room's
    // trigger.
    writeText((folder / "swim.txt").string(), "0 Space down\n25 Space up\n");
    ASSERT_EQ(replay(level + "--frames 60 --at 25,21,-10 --heading 180 --script swim.txt --trace swim.jsonl"),
              0)
        << log();
    lines = readTrace((folder / "swim.jsonl").string());
    int entered = -1;
    // Every frame with a trigger is visited, so a second firing after entry fails the check.
    for (size_t f = 0; f < lines.size(); ++f)
        if (lines[f]["triggers"].Size() > 0) {
            EXPECT_EQ(entered, -1) << "the trigger fires once, on entry";
            entered = static_cast<int>(f);
        }
    ASSERT_GE(entered, 0) << "the swimmer never entered the trigger";
    EXPECT_EQ(lines[entered]["triggers"][0].GetUint(), 0u);
    EXPECT_STREQ(lines[entered]["codeTrees"][0].GetString(), "fly");
    // Camera path 0 starts on the frame of entry, and the frame before it had none.
    EXPECT_EQ(lines[entered]["cameraPath"].GetInt(), 0);
    EXPECT_TRUE(lines[entered - 1]["cameraPath"].IsNull());
}

// The copy's level.json is cut short so it cannot parse. A load failure gives status 1, which is
// distinct from the 2 given for refused arguments.
TEST_F(ReplayTrace, ALevelThatCannotBeLoadedStopsTheStartWithItsErrors) {
    fs::path broken =
        makeGameFolder("replay-broken", fs::path(KELMAR_SOURCE_DIR) / "tests/play/fixtures/Kelmar");
    writeText((broken / "data/Kelmar/level.json").string(), "{\"level\": ");
    EXPECT_EQ(runReplay(REPLAY_HEADLESS, broken.string(), "--frames 3"), 1);
    std::string output = readText((broken / "replay.log").string());
    EXPECT_NE(output.find("Could not initialize the application"), std::string::npos) << output;
    EXPECT_NE(output.find("data/Kelmar/level.json"), std::string::npos) << output;
    fs::remove_all(broken);
}

// The message listing the places looked at when none holds data/ is checked in DataFolderTest.
TEST_F(ReplayTrace, FindsTheDataFolderFromElsewhere) {
    // Started from an empty folder, the program finds the project's data/ above itself (or, built
    // outside the project, in the source tree it was built from).
    fs::path empty = fs::temp_directory_path() / ("kelmar-nodata-" + std::to_string(::getpid()));
    // The folder's name includes the process id, so runs happening at the same time do not share
    // it.
    fs::create_directories(empty);
    EXPECT_EQ(runReplay(REPLAY_HEADLESS, empty.string(), "--frames 2"), 0)
        << readText((empty / "replay.log").string());

    // A copy of the program far from any data/ still finds the source tree's.
    fs::path lonely = empty / "bin";
    fs::create_directories(lonely);
    // The copy sits in a bin folder with no data/ beside it or in any folder above within the
    // empty tree.
    fs::copy_file(REPLAY_HEADLESS, lonely / "kelmar-replay-headless");
    // The copy is run from the empty folder, so neither its own place nor the working folder holds
    // data/.
    EXPECT_EQ(runReplay((lonely / "kelmar-replay-headless").string(), empty.string(), "--frames 2"), 0)
        << readText((empty / "replay.log").string());
    fs::remove_all(empty);
}

} // namespace
