/*
 * Loads deliberately faulty levels and rooms through the shared fixture (LevelDir, oneRoomLevel,
 * loadGame, hasProblem) and checks that each fault gives a problem naming the file, the member
 * path and a message fragment. Each case gets a fresh LevelDir, so no file from one case reaches
 * the next. The helpers build JSON text: repeated list elements, a trigger wired to a code tree,
 * and groups or code trees nested to a chosen depth. Besides naming problems, the tests check that
 * fixed tables stay within their capacities, that level faults either stop the load or are
 * skipped, and that records left out for bad input keep their index.
 */
#include "LevelFixture.h"

namespace {

// Joins n copies with ", " only between them, so the result drops straight into a JSON array: n =
// 3 of "a" gives "a, a, a", and n of 0 or less gives an empty string.
std::string repeat(const std::string& element, int n) {
    std::string list;
    for (int i = 0; i < n; ++i)
        list += (i ? ", " : "") + element;
    return list;
}

// A one-unit box from z -1 to 0, used wherever a trigger or door record needs an AABB that parses.
const std::string box = R"({"start": {"x": 0, "y": 0, "z": -1}, "end": {"x": 1, "y": 1, "z": 0}})";
const std::string thing = R"({"x": 0, "y": 0, "z": 0, "model": "thing", "texture": "data/grass.png"})";
// The same object as thing but with the id "k", so mechanisms and collectibles have a static
// object to name by transformId.
const std::string keyObject =
    R"({"id": "k", "x": 0, "y": 0, "z": 0, "model": "thing", "texture": "data/grass.png"})";

// Returns room members rather than a whole object: one trigger bound to the code tree "t", whose
// code is the given JSON. A fault in the code is then reported under room.codeTrees[0].code.
std::string triggerWith(const std::string& code) {
    return R"("triggers": [{"codeTreeId": "t", "AABB": )" + box +
           R"(}], "codeTrees": [{"id": "t", "code": )" + code + "}]";
}

// A group whose children nest depth levels deep.
std::string nestedGroup(int depth) {
    // Builds from the innermost group outwards. Depth 1 is a lone group with frames, and depth 3
    // is a group whose child has a child, so depth counts groups, not "children" arrays.
    const std::string frames = R"("frames": [{"x": 0, "y": 0, "z": 0, "timeRatio": 0}])";
    std::string group = "{" + frames + "}";
    for (int i = 1; i < depth; ++i)
        group = "{" + frames + R"(, "children": [)" + group + "]}";
    return group;
}

// The member-path suffix that reaches a node at the given depth: 2 gives ".ifTrue.ifTrue".
std::string ifTrues(int n) {
    std::string member;
    for (int i = 0; i < n; ++i)
        member += ".ifTrue";
    return member;
}

// A chain of depth takeRedKey nodes, each holding the previous one as ifTrue. nestedTrue(21) has
// 21 nodes, so the node reached through 20 ifTrue steps is the one past the limit.
std::string nestedTrue(int depth) {
    std::string code = R"({"func": "takeRedKey"})";
    for (int i = 1; i < depth; ++i)
        code = R"({"func": "takeRedKey", "ifTrue": )" + code + "}";
    return code;
}

} // namespace

// Each faulty room gives one clear problem naming the member; the rest of the room loads.
TEST(LevelErrors, RoomProblemsNameTheMember) {
    // members is spliced into the room object, member is the expected member path, and fragment
    // only has to appear somewhere in the message.
    const struct {
        std::string members, member, fragment;
    } cases[] = {
        {R"("staticObjects": [{"x": 0, "y": 0, "z": 0, "model": "rock", "texture": "data/grass.png"}])",
         "room.staticObjects[0].model", "no displayable named \"rock\""},
        {R"("staticObjects": [{"x": 0, "y": 0, "z": 0, "model": "thing", "texture": "data/none.png"}])",
         "room.staticObjects[0].texture", "no level texture \"data/none.png\""},
        {R"("staticObjects": [{"x": 0, "y": 0, "z": 0, "model": "thing"}])", "room.staticObjects[0].texture",
         "missing"},
        {R"("staticObjects": [{"id": 7, "x": 0, "y": 0, "z": 0, "model": "thing", "texture": "data/grass.png"}])",
         "room.staticObjects[0].id", "must be text"},
        {R"("doors": [{"id": "d", "room": "cave"}])", "room.doors[0].room", "no room named \"cave\""},
        {R"("doors": [{"room": "other.json"}])", "room.doors[0].id", "missing"},
        {R"("mechanisms": [{"duration": 1}])", "room.mechanisms[0].id", "missing"},
        {R"("staticObjects": [)" + keyObject + R"(], "mechanisms": [{"id": "m", "objectGroups": [
             {"objects": [{"transformId": "k"}], "frames": []}]}])",
         "room.mechanisms[0].objectGroups[0].frames", "at least one key frame"},
        {R"("staticObjects": [)" + keyObject + R"(], "mechanisms": [{"id": "m", "objectGroups": [
             {"frames": [{}], "children": [{"objects": [{"transformId": "k"}, {"transformId": "ghost"}],
                                            "frames": [{}]}]}]}])",
         "room.mechanisms[0].objectGroups[0].children[0].objects[1].transformId",
         "no static object with the id \"ghost\""},
        {R"("cameraPaths": [{"duration": 1, "waypoints": []}])", "room.cameraPaths[0].id", "missing"},
        {R"("staticCollisionsSet": [{"type": "sphere", "attributes": {"inside": true}}])",
         "room.staticCollisionsSet[0].type", "unknown collider shape \"sphere\""},
        {R"("toggleableCollisionsSet": [{"type": "AABB", "attributes": {}}])",
         "room.toggleableCollisionsSet[0].id", "missing"},
        {R"("levers": [{"mechanismId": "nothing", "codeTreeId": "t"}], "codeTrees": [{"id": "t", "code": {"func": "takeRedKey"}}])",
         "room.levers[0].mechanismId", "no mechanism named \"nothing\""},
        {R"("levers": [{"mechanismId": "m"}])", "room.levers[0].codeTreeId", "missing"},
        {R"("collectibles": [{"trigger": {"codeTreeId": "t"}}])", "room.collectibles[0].transformId",
         "missing"},
        {R"("collectibles": [{"transformId": "nobody", "trigger": {"codeTreeId": "t"}}])",
         "room.collectibles[0].transformId", "no static object with the id \"nobody\""},
        {R"("triggers": [{"codeTreeId": "absent"}])", "room.triggers[0].codeTreeId",
         "no code tree named \"absent\""},
        {triggerWith(R"({"func": "takeRedkey"})"), "room.codeTrees[0].code.func",
         "unknown function \"takeRedkey\""},
        {triggerWith(R"({"func": "toggleDoor"})"), "room.codeTrees[0].code.params", "missing parameters"},
        {triggerWith(R"({"func": "toggleDoor", "params": {"doorIndex": 3}})"),
         "room.codeTrees[0].code.params.doorIndex", "3 is past the 0 doors of room \"room.json\""},
        {triggerWith(R"({"func": "launchToggleMechanism", "params": {"mechanismIndex": -1}})"),
         "room.codeTrees[0].code.params.mechanismIndex", "non-negative integer"},
        {triggerWith(R"({"func": "toggleMechanism", "params": {"room": "cave", "mechanismIndex": 0}})"),
         "room.codeTrees[0].code.params.room", "no room named \"cave\""},
        {triggerWith(R"({"func": "playCameraPath", "params": {"camerapathIndex": 0}})"),
         "room.codeTrees[0].code.params.camerapathIndex", "0 is past the 0 camera paths"},
        {triggerWith(R"({"func": "toggleCollider", "params": {"colliderId": "bars"}})"),
         "room.codeTrees[0].code.params.colliderId", "no toggleable collider \"bars\""},
        // Valid when loaded (the table has room), past the door count once every room is loaded.
        {triggerWith(R"({"func": "toggleDoor", "params": {"room": "other.json", "doorIndex": 1}})"),
         "room.codeTrees[0].code.params.doorIndex", "past the 0 doors of room \"other.json\""},
        {R"("deep": )" + std::string(200000, '['), "(file)", "not valid JSON"},
        // Valid JSON nested past the readers' limit, and what hand-edited files get wrong.
        {R"("deep": )" + std::string(300, '[') + std::string(300, ']'), "(file)",
         "arrays and objects nested more than 256 levels deep"},
        {R"("staticObjects": [] // no objects yet)", "(file)", "a comment; JSON allows none"},
        {R"("staticObjects": [],)", "(file)", "a comma before '}'; JSON allows no trailing comma"},
        {R"("mechanisms": [{"id": "m", "objectGroups": [)" + nestedGroup(40) + "]}]",
         "room.mechanisms[0].objectGroups[0]" + std::string([] {
             // Thirty-two ".children[0]" steps: with nestedGroup(40), the expected problem names
             // the "children" array of the group 32 levels below the top, the first nesting past
             // the limit.
             std::string m;
             for (int i = 0; i < 32; ++i)
                 m += ".children[0]";
             return m;
         }()) +
             ".children",
         "nest deeper than 32"},
        {triggerWith(nestedTrue(21)), "room.codeTrees[0].code" + ifTrues(20), "more than 20 code-tree nodes"},
    };
    // Besides the expected problem, every problem in the report must be filed against room.json. A
    // fault in one room must not show up as a problem of the level file or of other.json.
    for (const auto& c : cases) {
        LevelDir dir;
        auto game = loadGame(oneRoomLevel(dir, c.members));
        EXPECT_TRUE(hasProblem(game->levelReport, c.member, c.fragment)) << c.members << "\n"
                                                                         << listProblems(game->levelReport);
        for (const LevelProblem& p : game->levelReport.problems)
            EXPECT_EQ(p.file, dir.path("room.json"));
    }
}

// Over a capacity, the extra entries are left out and the fixed table stays whole.
TEST(LevelErrors, CapacitiesAreNeverOverrun) {
    // Gives levers, collectibles and triggers a valid code tree "t", so the only fault in those
    // cases is the count.
    const std::string tree = R"("codeTrees": [{"id": "t", "code": {"func": "takeRedKey"}}])";
    const struct {
        std::string members, member;
        // A pointer to the counter member, so one loop can read whichever table a case fills.
        uint32_t Kelmar::Room::*count;
        uint32_t capacity;
    } cases[] = {
        {R"("staticObjects": [)" + repeat(thing, 401) + "]", "room.staticObjects[400]",
         &Kelmar::Room::staticObjectCount, 400},
        {R"("doors": [)" + repeat(R"({"id": "d"})", 4) + "]", "room.doors[3]", &Kelmar::Room::doorCount, 3},
        {R"("mechanisms": [)" + repeat(R"({"id": "m"})", 21) + "]", "room.mechanisms[20]",
         &Kelmar::Room::mechanismCount, 20},
        {R"("levers": [)" + repeat(R"({"mechanismId": "m", "codeTreeId": "t"})", 6) + "], " + tree,
         "room.levers[5]", &Kelmar::Room::leverCount, 5},
        {R"("staticObjects": [)" + keyObject + R"(], "collectibles": [)" +
             repeat(R"({"transformId": "k", "trigger": {"codeTreeId": "t"}})", 11) + "], " + tree,
         "room.collectibles[10]", &Kelmar::Room::collectibleCount, 10},
        {R"("triggers": [)" + repeat(R"({"codeTreeId": "t"})", 11) + "], " + tree, "room.triggers[10]",
         &Kelmar::Room::triggerCount, 10},
        {R"("toggleableCollisionsSet": [)" + repeat(R"({"id": "c", "type": "AABB"})", 1025) + "]",
         "room.toggleableCollisionsSet[1024]", &Kelmar::Room::toggleableColliderCount, 1024},
    };
    // Each case holds one entry past capacity: 401 static objects leave staticObjectCount at 400,
    // and the problem names staticObjects[400], the first entry left out.
    for (const auto& c : cases) {
        LevelDir dir;
        auto game = loadGame(oneRoomLevel(dir, c.members));
        EXPECT_TRUE(hasProblem(game->levelReport, c.member, "more than")) << c.member << "\n"
                                                                          << listProblems(game->levelReport);
        // The table is filled exactly to capacity; the extra entry is dropped, not written past
        // the end.
        EXPECT_EQ(game->rooms[0].*c.count, c.capacity) << c.member;
    }
}

// Static colliders, generated ones included, and toggleable ones share the frame's 1024.
TEST(LevelErrors, CollidersShareTheFrameList) {
    // Each carrelage object is expected to add a generated static collider. Three of them plus the
    // one water box gives the staticColliderCount of 4 checked below.
    LevelDir dir;
    const std::string carrelage =
        R"({"x": 0, "y": 0, "z": 0, "model": "carrelage", "texture": "data/grass.png"})";
    dir.write("level.json", R"({"level": {"rooms": ["room.json"], "textures": [{"path": "data/grass.png"}],
        "displayables": [{"name": "carrelage", "modelPath": "tests/game/fixtures/tri.json",
                          "texturePath": "data/grass.png"}]}})");
    const std::string water =
        R"({"type": "AABB", "attributes": {"inside": true, "AABB": {"start": {"x": 0, "y": 0,
        "z": -20}, "end": {"x": 100, "y": 100, "z": 0}}}})";
    // With 4 static colliders already in the list, 1020 toggleable ones reach 1024. Of the 1021
    // written, the one at index 1020 is reported and left out.
    dir.write("room.json",
              R"({"room": {"left": 0, "right": 100, "bottom": 0, "top": 100, "staticObjects": [)" +
                  repeat(carrelage, 3) + R"(], "staticCollisionsSet": [)" + water +
                  R"(], "toggleableCollisionsSet": [)" + repeat(R"({"id": "c", "type": "AABB"})", 1021) +
                  "]}}");
    auto game = loadGame(dir.path("level.json"));
    EXPECT_EQ(game->rooms[0].staticColliderCount, 4u);
    EXPECT_EQ(game->rooms[0].toggleableColliderCount, 1020u);
    EXPECT_TRUE(hasProblem(game->levelReport, "room.toggleableCollisionsSet[1020]", "more than 1024"))
        << listProblems(game->levelReport);
}

// For each case, stops says whether the load ends before any room is named (roomsByName stays
// empty) or skips the faulty part and still loads room.json.
TEST(LevelErrors, LevelProblemsStopOrSkip) {
    const std::string displayable =
        R"({"name": "thing", "modelPath": "tests/game/fixtures/tri.json", "texturePath": "data/grass.png"})";
    const struct {
        std::string level, member, fragment;
        bool stops;
    } cases[] = {
        {"", "(file)", "cannot open the level file", true},
        {R"({"level": {"rooms": ["room.json"],)", "(file)", "not valid JSON", true},
        {R"({"rooms": []})", "level", "missing level object", true},
        {R"({"level": {"rooms": []}})", "level.rooms", "no room file listed", true},
        {R"({"level": {"rooms": [5]}})", "level.rooms", "no room file listed", true},
        {R"({"level": {"rooms": ["room.json", "room.json"]}})", "level.rooms[1]",
         "already listed as level.rooms[0]", true},
        {R"({"level": {"rooms": [)" + repeat(R"("room.json")", 10) + "]}}", "level.rooms", "at most 9", true},
        {R"({"level": {"rooms": ["room.json", "gone.json"]}})", "(file)", "cannot open the room file", false},
        {R"({"level": {"rooms": ["room.json", 5]}})", "level.rooms[1]", "must be a room file name", false},
        {R"({"level": {"rooms": ["room.json"], "textures": [{"smooth": true}]}})", "level.textures[0].path",
         "missing", false},
        {R"({"level": {"rooms": ["room.json"], "textures": [{"path": "data/none.png"}]}})",
         "level.textures[0].path", "data/none.png", false},
        {R"({"level": {"rooms": ["room.json"], "displayables": [)" + displayable + "]}}",
         "level.displayables[0].texturePath", "no texture with the path \"data/grass.png\"", false},
        {R"({"level": {"rooms": ["room.json"], "textures": [{"path": "data/grass.png"}], "displayables": [{"name": "x",
            "modelPath": "tests/game/fixtures/none.json", "texturePath": "data/grass.png"}]}})",
         "level.displayables[0].modelPath", "none.json", false},
    };
    for (const auto& c : cases) {
        LevelDir dir;
        // Every case has the same valid room, whose right bound of 40 shows that the rest of the
        // level loaded.
        dir.write("room.json",
                  R"({"room": {"left": 0, "right": 40, "bottom": 0, "top": 40, "staticObjects": []}})");
        // An empty level text writes no level.json, which makes the first case a missing file.
        if (!c.level.empty()) dir.write("level.json", c.level);
        auto game = loadGame(dir.path("level.json"));
        EXPECT_TRUE(hasProblem(game->levelReport, c.member, c.fragment)) << c.level << "\n"
                                                                         << listProblems(game->levelReport);
        // currentRoom points at the first table slot even when the load stopped, so later code
        // never sees a null room.
        EXPECT_EQ(game->currentRoom, &game->rooms[0]);
        EXPECT_EQ(game->roomsByName.empty(), c.stops) << c.level;
        if (!c.stops) {
            EXPECT_EQ(game->rooms[0].right, 40) << "the rest of the level loads";
        }
    }
}

TEST(LevelErrors, ProblemLinesNameFileMemberAndMessage) {
    // format joins file, member and message with ": " in that order; this is the line the report
    // prints.
    LevelProblem p{"data/Kelmar/room2.json", "room.doors[1].room", "no room named \"cave\""};
    EXPECT_EQ(LevelReport::format(p), "data/Kelmar/room2.json: room.doors[1].room: no room named \"cave\"");
}

// A room file that cannot be read, does not parse or has no "room" object is read as a room whose
// members are all absent: no records, bounds 0 and no entry fade.
TEST(LevelErrors, UnreadableRoomHasZeroBoundsAndNoEntryFade) {
    const struct {
        std::string text; // empty: the file is missing
        std::string member, fragment;
    } cases[] = {
        {R"({"room": {"left": 5, "right": 50, "staticObjects": [)", "(file)", "not valid JSON"},
        {R"({"chamber": {"left": 5, "right": 50, "entryTransition": true}})", "room", "missing room object"},
        {"", "(file)", "cannot open the room file"},
    };
    for (const auto& c : cases) {
        LevelDir dir;
        // Empty members give a valid room.json. other.json, which loads as rooms[1], is then
        // replaced with the faulty text or removed.
        const std::string level = oneRoomLevel(dir, "");
        if (c.text.empty())
            fs::remove(dir.path("other.json"));
        else
            dir.write("other.json", c.text);
        auto game = loadGame(level);
        const Kelmar::Room& room = game->rooms[1];
        EXPECT_TRUE(hasProblem(game->levelReport, c.member, c.fragment)) << listProblems(game->levelReport);
        EXPECT_EQ(room.left, 0) << c.text;
        EXPECT_EQ(room.right, 0) << c.text;
        EXPECT_EQ(room.bottom, 0) << c.text;
        EXPECT_EQ(room.top, 0) << c.text;
        EXPECT_FALSE(room.entryTransition) << c.text;
        // The sum is zero only if all four tables are empty, so no record survives from a room
        // that failed to read.
        EXPECT_EQ(room.staticObjectCount + room.doorCount + room.mechanismCount + room.staticColliderCount,
                  0u);
        EXPECT_EQ(game->rooms[0].right, 100) << "the other room loads as written";
    }
}

// Code trees count doors, mechanisms and camera paths by their place in the room file. A record
// left out for bad input keeps its place as an inert stand-in (a door that cannot be passed, a
// mechanism that moves nothing, a path with no waypoints), so a tree reaching past it still acts
// on the record the author counted.
TEST(LevelErrors, LeftOutRecordsKeepThePlacesTreesCount) {
    LevelDir dir;
    // Three nested calls: door index 2, then mechanism index 1, then camera path index 1. Each
    // index points past a left-out record, and the test expects all three calls to act.
    const std::string tree =
        R"({"func": "toggleDoor", "params": {"doorIndex": 2},
            "ifTrue": {"func": "toggleMechanism", "params": {"mechanismIndex": 1},
            "ifTrue": {"func": "launchCameraPath", "params": {"camerapathIndex": 1}}}})";
    // Doors: the first names a missing room, the second has no id, and only the third is valid.
    // The first mechanism and the first camera path lack ids. That is four faults in all, matching
    // the report size checked below.
    auto game = loadGame(oneRoomLevel(dir, R"("staticObjects": [],
        "doors": [{"id": "gone", "room": "cave", "open": true, "roomChangeAABB": )" +
                                               box + R"(},
                  {"room": "other.json", "open": true},
                  {"id": "d2", "room": "other.json", "roomChangeAABB": )" +
                                               box + R"(}],
        "mechanisms": [{"duration": 3}, {"id": "m1", "duration": 7}],
        "cameraPaths": [{"duration": 1, "waypoints": [{}, {}]}, {"id": "p1", "duration": 9}], )" +
                                               triggerWith(tree)));
    Kelmar::Room& room = game->rooms[0];
    const std::pair<const char*, const char*> reported[] = {{"room.doors[0].room", "no room named \"cave\""},
                                                            {"room.doors[1].id", "missing"},
                                                            {"room.mechanisms[0].id", "missing"},
                                                            {"room.cameraPaths[0].id", "missing"}};
    for (const auto& [member, fragment] : reported)
        EXPECT_TRUE(hasProblem(game->levelReport, member, fragment)) << member << "\n"
                                                                     << listProblems(game->levelReport);
    EXPECT_EQ(game->levelReport.size(), std::size(reported)) << listProblems(game->levelReport);

    ASSERT_EQ(room.doorCount, 3u);
    ASSERT_EQ(room.mechanismCount, 2u);
    ASSERT_EQ(room.cameraPaths.size(), 2u);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(room.doors[k].room, nullptr) << "stand-in door " << k << " cannot be passed";
        EXPECT_FALSE(room.doors[k].open);
    }
    EXPECT_EQ(room.doors[2].room, &game->rooms[1]);
    EXPECT_TRUE(room.mechanisms[0].objectGroups.empty());
    EXPECT_EQ(room.mechanisms[0].duration, 0);
    EXPECT_EQ(room.mechanisms[1].duration, 7);
    EXPECT_TRUE(room.cameraPaths[0].waypoints.empty());
    EXPECT_EQ(room.cameraPaths[1].duration, 9);

    // Runs the trigger's tree directly, without a frame, so only the tree's effects on these
    // records are checked.
    Kelmar::CodeTree::run(room.triggers[0].codeTree, game.get());
    EXPECT_TRUE(room.doors[2].open);
    EXPECT_FALSE(room.doors[0].open || room.doors[1].open);
    EXPECT_TRUE(room.mechanisms[1].end);
    EXPECT_FALSE(room.mechanisms[0].end);
    EXPECT_EQ(game->currentCameraPath, &room.cameraPaths[1]);
}
