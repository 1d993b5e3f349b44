/*
 * Tests Room::toJson, the room writer. writeRoom writes one room of a loaded level to
 * written.json, demands success with no problems and no leftover .tmp files, and parses the
 * result. LevelDescription renders a whole loaded level as text, naming each pointer by room,
 * table and index, so two loads of a level compare as strings. The tests cover round trips of the
 * shipped rooms, member order and number form, names generated for records without a kept id,
 * targets in other rooms, and refusals that leave no file.
 */
#include "LevelFixture.h"

#include <cstdio>
#include <limits>

#include <rapidjson/document.h>

namespace {

// Writes a loaded room with the level's own tables, as the checker does.
struct Written {
    // The parsed document, whose members keep the file's order for keysOf. text keeps the raw
    // output for checks on spacing and number form.
    rapidjson::Document doc;
    std::string text;
};

Written writeRoom(Kelmar& game, Kelmar::Room& room, const LevelDir& dir, const std::string& levelPath) {
    Kelmar::TexturesByPath textures;
    for (unsigned i = 0; i < game.levelTextureCount; ++i)
        textures["data/grass.png"] = &game.levelTextures[i];
    // Only "thing" maps to a displayable, the level's first.
    Kelmar::DisplayablesByName displayables{{"thing", &game.levelDisplayables[0]}};
    (void)levelPath;
    LevelReport report;
    report.out = nullptr;
    // Each call writes to written.json in the fixture folder, replacing any earlier output.
    EXPECT_TRUE(
        room.toJson(dir.path("written.json").c_str(), &textures, &displayables, game.roomsByName, &report));
    EXPECT_TRUE(report.empty()) << listProblems(report);
    // After a successful write, no path containing .tmp may remain in the folder.
    for (const auto& entry : fs::directory_iterator(dir.dir))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path() << " left behind";
    Written w;
    std::ifstream in(dir.path("written.json"));
    w.text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    w.doc.Parse(w.text.c_str());
    EXPECT_FALSE(w.doc.HasParseError());
    return w;
}

// Member names in document order, which rapidjson keeps, so the tests can check the writer's
// order.
std::vector<std::string> keysOf(const rapidjson::Value& object) {
    std::vector<std::string> keys;
    for (auto& m : object.GetObject())
        keys.push_back(m.name.GetString());
    return keys;
}

} // namespace

// Everything a loaded level's rooms hold that playing them reads, as text, with every pointer
// written as what it points at (room name, table and index), so two loads of a level compare.
class LevelDescription {
public:
    // Rooms are described in roomsByName's iteration order. Two equal levels therefore give equal
    // text.
    explicit LevelDescription(const Kelmar& game) : game(game) {
        for (const auto& [name, room] : game.roomsByName)
            describeRoom(name, *room);
    }
    std::string text;

private:
    // Held by reference and read only while the constructor builds text.
    const Kelmar& game;

    void line(const std::string& s) { text += s + "\n"; }
    // %a prints the float exactly in hexadecimal. Any change, even in the last bit or from 0 to
    // -0, shows in the text.
    static std::string n(float v) {
        char b[32];
        std::snprintf(b, sizeof b, "%a", static_cast<double>(v));
        return b;
    }
    static std::string v(const vec3f& p) { return "(" + n(p.x) + " " + n(p.y) + " " + n(p.z) + ")"; }
    static std::string q(const Quaternion& r) {
        return "[" + n(r.x) + " " + n(r.y) + " " + n(r.z) + " " + n(r.w) + "]";
    }
    static std::string box(const AABB& b) { return v(b.min) + ".." + v(b.max); }

    // Finds a room by pointer identity. Null gives "(none)", and a room outside roomsByName gives
    // "(unlisted room)".
    std::string roomName(const Kelmar::Room* room) const {
        for (const auto& [name, slot] : game.roomsByName)
            if (slot == room) return name;
        return room ? "(unlisted room)" : "(none)";
    }
    // A pointer may be to an object's transform or to the object itself, so both addresses are
    // compared. The answer is the object's index, which stays the same across loads.
    std::string object(const Kelmar::Room& room, const void* transform) const {
        for (uint32_t i = 0; i < room.staticObjectCount; ++i)
            if (&room.staticObjects[i].transform == transform || &room.staticObjects[i] == transform)
                return "object " + std::to_string(i);
        return transform ? "(stray object)" : "(none)";
    }
    // What a code-tree node acts on, looked up in every room.
    std::string target(const void* data) const {
        // Mechanisms and doors are searched through all their slots, not only the counted ones.
        // Toggleable colliders are found by the address of their active flag. The first match, in
        // the first room that has one, wins.
        if (!data) return "(none)";
        for (const auto& [name, room] : game.roomsByName) {
            for (unsigned i = 0; i < Kelmar::Room::maxMechanisms; ++i)
                if (&room->mechanisms[i] == data) return name + " mechanism " + std::to_string(i);
            for (unsigned i = 0; i < Kelmar::Room::maxDoors; ++i)
                if (&room->doors[i] == data) return name + " door " + std::to_string(i);
            for (uint32_t i = 0; i < room->toggleableColliderCount; ++i)
                if (&room->toggleableActive[i] == data) return name + " collider " + std::to_string(i);
            for (size_t i = 0; i < room->cameraPaths.size(); ++i)
                if (&room->cameraPaths[i] == data) return name + " camera path " + std::to_string(i);
        }
        return "(stray record)";
    }
    // Prints a node and both branches recursively, with "-" for a missing branch. A node without
    // branches ends in "? - : -".
    std::string tree(const Kelmar::CodeTree* node) const {
        if (!node) return "-";
        return std::string(Kelmar::Room::codeTreeFuncToString(node->func)) + "(" + target(node->data) +
               ") ? " + tree(node->ifTrue) + " : " + tree(node->ifFalse);
    }
    // transforms, anchors and relativeOrientations share one index, as do the three frame arrays.
    // Children are printed two spaces deeper.
    void group(const Kelmar::Room& room, const Kelmar::ObjectGroup& g, const std::string& indent) {
        for (size_t j = 0; j < g.transforms.size(); ++j)
            line(indent + object(room, g.transforms[j]) + " at " + v(g.anchors[j]) + " " +
                 q(g.relativeOrientations[j]));
        for (size_t f = 0; f < g.framePositions.size(); ++f)
            line(indent + "frame " + v(g.framePositions[f]) + " " + q(g.frameOrientations[f]) + " " +
                 n(g.frameTimeRatios[f]));
        for (const Kelmar::ObjectGroup* child : g.children)
            group(room, *child, indent + "  ");
    }
    void mechanism(const Kelmar::Room& room, const Kelmar::Mechanism& m) {
        line("  " + v(m.position) + " " + q(m.orientation) + " end " + std::to_string(m.end) + " duration " +
             n(m.duration));
        for (const Kelmar::ObjectGroup& g : m.objectGroups)
            group(room, g, "    ");
    }
    void describeRoom(const std::string& name, const Kelmar::Room& r) {
        line("room " + name + " " + n(r.left) + " " + n(r.right) + " " + n(r.bottom) + " " + n(r.top) +
             " fade " + std::to_string(r.entryTransition));
        for (uint32_t i = 0; i < r.staticObjectCount; ++i) {
            const Kelmar::KelmarDisplayable& o = r.staticObjects[i];
            // Model and texture are written as indexes into the level's arrays rather than as
            // addresses, which differ between loads.
            line("object " + std::to_string(i) + " \"" + o.id + "\" " + v(o.transform.position) + " " +
                 q(o.transform.orientation) + " model " +
                 std::to_string(o.model - game.levelDisplayables.get()) + " texture " +
                 std::to_string(o.texture - game.levelTextures.get()));
        }
        for (uint32_t i = 0; i < r.doorCount; ++i) {
            const Kelmar::Door& d = r.doors[i];
            line("door \"" + d.id + "\" open " + std::to_string(d.open) + " " + box(d.roomChangeAABB) +
                 " to " + roomName(d.room) + " at " + v(d.playerPosition));
        }
        for (uint32_t i = 0; i < r.mechanismCount; ++i) {
            line("mechanism \"" + r.mechanisms[i].id + "\"");
            mechanism(r, r.mechanisms[i]);
        }
        for (const Kelmar::CameraPath& p : r.cameraPaths) {
            line("camera path \"" + p.id + "\" " + n(p.duration));
            for (const Kelmar::CameraWaypoint& w : p.waypoints)
                line("  " + v(w.eye) + " " + v(w.target) + " " + v(w.up) + " " + n(w.timeRatio));
        }
        // The listed count and every one of staticColliderCount colliders are printed, so a change
        // in either shows.
        line("listed colliders " + std::to_string(r.listedColliderCount));
        for (uint32_t i = 0; i < r.staticColliderCount; ++i)
            line("collider " + box(r.staticColliders[i].aabb) + " inside " +
                 std::to_string(r.staticColliders[i].inside));
        for (uint32_t i = 0; i < r.toggleableColliderCount; ++i)
            line("toggleable \"" + r.toggleableIds[i] + "\" " + box(r.toggleableColliders[i].aabb) +
                 " inside " + std::to_string(r.toggleableColliders[i].inside) + " active " +
                 std::to_string(r.toggleableActive[i]));
        for (uint32_t i = 0; i < r.leverCount; ++i) {
            line("lever " + box(r.levers[i].interactionAABB) + " runs " + tree(r.levers[i].codeTree));
            mechanism(r, r.levers[i].mechanism);
        }
        for (uint32_t i = 0; i < r.collectibleCount; ++i) {
            const Kelmar::Collectible& c = r.collectibles[i];
            line("collectible " + object(r, c.displayable) + " " + box(c.trigger.aabb) + " " +
                 v(c.trigger.position) + " runs " + tree(c.trigger.codeTree));
        }
        for (uint32_t i = 0; i < r.triggerCount; ++i)
            line("trigger " + v(r.triggers[i].position) + " " + box(r.triggers[i].aabb) + " runs " +
                 tree(r.triggers[i].codeTree));
        // Counts of tree nodes and mesh triangles catch differences that no printed record shows.
        line("tree nodes " + std::to_string(r.codeTreeNodeCount) + ", mesh triangles " +
             std::to_string(r.mesh.getFaceCount()));
    }
};

// Every shipped room, written and put in its file's place, loads as the same room, and the level
// around it stays the same (other rooms' trees reach into it).
TEST(RoomWriter, ShippedRoomsLoadBackAsTheSameRooms) {
    const fs::path shipped = "data/Kelmar";
    ASSERT_TRUE(fs::exists(shipped / "level.json"));
    LevelDir dir;
    // Works on a copy, so no write touches data/Kelmar.
    fs::copy(shipped, dir.dir, fs::copy_options::recursive);
    const std::string level = dir.path("level.json");
    auto original = loadGame(level);
    ASSERT_TRUE(original->levelReport.empty()) << listProblems(original->levelReport);
    const std::string before = LevelDescription(*original).text;
    // The description must include the toggleable gate1Collider, so toggleables are part of what
    // each round trip compares.
    ASSERT_NE(before.find("toggleable \"gate1Collider\""), std::string::npos) << before;

    Kelmar::TexturesByPath textures;
    Kelmar::DisplayablesByName displayables;
    original->levelTables(level.c_str(), textures, displayables);
    for (const auto& [name, room] : original->roomsByName) {
        SCOPED_TRACE(name);
        // A fresh copy for each room, so each reload differs from the shipped level only in the
        // one rewritten room.
        LevelDir copy;
        fs::copy(shipped, copy.dir, fs::copy_options::recursive);
        LevelReport report;
        report.out = nullptr;
        // Writes the room over its own file in the copy.
        ASSERT_TRUE(
            room->toJson(copy.path(name).c_str(), &textures, &displayables, original->roomsByName, &report))
            << listProblems(report);
        EXPECT_TRUE(report.empty()) << listProblems(report);
        auto reloaded = loadGame(copy.path("level.json"));
        EXPECT_TRUE(reloaded->levelReport.empty()) << listProblems(reloaded->levelReport);
        // The whole level is compared because other rooms' trees point into this one and must
        // still reach the same records.
        EXPECT_EQ(LevelDescription(*reloaded).text, before);
    }
}

TEST(RoomWriter, WritesKeptIdsInTheReferenceOrderWithPlainNumbers) {
    LevelDir dir("logic");
    auto game = loadGame(dir.path("level.json"));
    // 0.1f is not exactly 0.1, yet the writer must print 0.1. It must also keep the sign of -0.0.
    game->rooms[0].cameraPaths[1].duration = 0.1f;
    game->rooms[0].cameraPaths[1].waypoints[1].timeRatio = -0.0f;
    Written w = writeRoom(*game, game->rooms[0], dir, dir.path("level.json"));
    const rapidjson::Value& room = w.doc["room"];

    // Room members come in the reference order. In this room every section has records.
    EXPECT_EQ(keysOf(room), (std::vector<std::string>{"left", "right", "bottom", "top", "entryTransition",
                                                      "staticObjects", "doors", "mechanisms", "cameraPaths",
                                                      "levers", "collectibles", "triggers", "codeTrees"}));
    // "left" sits two levels deep, so it is indented by two tabs, and 0 is written without a
    // decimal point.
    EXPECT_NE(w.text.find("\n\t\t\"left\": 0,"), std::string::npos) << "one tab per level, integers plain";
    EXPECT_NE(w.text.find("\"duration\": 0.1,"), std::string::npos) << "0.1 without float noise:\n" << w.text;
    EXPECT_NE(w.text.find("\"timeRatio\": -0.0\n"), std::string::npos) << "negative zero stays negative";

    const rapidjson::Value& objects = room["staticObjects"];
    ASSERT_EQ(objects.Size(), 4u);
    EXPECT_STREQ(objects[0]["id"].GetString(), "gate");
    EXPECT_STREQ(objects[2]["id"].GetString(), "key");
    // The fourth object has no kept id and an identity orientation, so both id and ox are left
    // out.
    EXPECT_FALSE(objects[3].HasMember("id"));
    EXPECT_FALSE(objects[3].HasMember("ox")) << "identity orientation is left out";
    EXPECT_EQ(keysOf(room["doors"][0]),
              (std::vector<std::string>{"id", "open", "roomChangeAABB", "room", "playerPosition"}));
    EXPECT_STREQ(room["doors"][0]["id"].GetString(), "exit");

    // Both levers were copied from gateMech and still match it: one definition, named by both.
    ASSERT_EQ(room["mechanisms"].Size(), 1u);
    EXPECT_STREQ(room["mechanisms"][0]["id"].GetString(), "gateMech");
    EXPECT_STREQ(room["levers"][1]["mechanismId"].GetString(), "gateMech");
    EXPECT_EQ(keysOf(room["levers"][0]),
              (std::vector<std::string>{"mechanismId", "codeTreeId", "interactionAABB", "end"}));
    // This waypoint is written without up.
    EXPECT_EQ(keysOf(room["cameraPaths"][1]["waypoints"][1]),
              (std::vector<std::string>{"eye", "target", "timeRatio"}));

    // The levers' shared tree is written once; trees come in the order records name them.
    std::vector<std::string> treeIds;
    for (auto& t : room["codeTrees"].GetArray())
        treeIds.push_back(t["id"].GetString());
    // openExit, which both levers name, appears once, first.
    EXPECT_EQ(treeIds,
              (std::vector<std::string>{"openExit", "keyTree", "cinema", "cinema2", "branches", "launch"}));
    // The door action nested in openExit's tree names door 0 by its index.
    EXPECT_EQ(room["codeTrees"][0]["code"]["ifTrue"]["ifTrue"]["params"]["doorIndex"].GetInt(), 0);
}

// Records made or changed in memory have no file id, or no longer match the definition they
// were copied from: they get generated names that take no kept one, and load back the same.
TEST(RoomWriter, RecordsMadeInMemoryGetFreeGeneratedNames) {
    LevelDir dir("logic");
    auto game = loadGame(dir.path("level.json"));
    Kelmar::Room& room = game->rooms[0];
    // Clearing the id makes the writer generate one for this object.
    room.staticObjects[0].id.clear();        // moved by gateMech
    // Giving object 2 the name object 0 would get pushes object 0's generated name on to
    // transform0-2. The collectible pointing at object 2 keeps transform0.
    room.staticObjects[2].id = "transform0"; // takes the name the first would get
    room.doors[0].id.clear();
    // The changed duration stops lever 1 matching gateMech, so its mechanism is written separately
    // as lever1mechanism.
    room.levers[1].mechanism.duration = 5;                              // no longer gateMech's copy
    // Lever 1's tree no longer matches openExit, so it is written as lever1code.
    room.levers[1].codeTree->ifFalse = room.levers[1].codeTree->ifTrue; // nor openExit's
    // Dropping the id recorded for trigger 3's tree leaves that tree unnamed, so it is written as
    // trigger3code. Trigger 2 keeps branches.
    std::erase_if(room.codeTreeIds,
                  [&](const auto& built) { return built.first == room.triggers[3].codeTree; });

    Written w = writeRoom(*game, room, dir, dir.path("level.json"));
    const rapidjson::Value& R = w.doc["room"];
    EXPECT_STREQ(R["staticObjects"][0]["id"].GetString(), "transform0-2");
    EXPECT_STREQ(R["staticObjects"][2]["id"].GetString(), "transform0");
    EXPECT_STREQ(R["collectibles"][0]["transformId"].GetString(), "transform0");
    EXPECT_STREQ(R["doors"][0]["id"].GetString(), "door0");
    ASSERT_EQ(R["mechanisms"].Size(), 2u);
    EXPECT_STREQ(R["mechanisms"][1]["id"].GetString(), "lever1mechanism");
    EXPECT_STREQ(R["levers"][0]["mechanismId"].GetString(), "gateMech");
    EXPECT_STREQ(R["levers"][1]["mechanismId"].GetString(), "lever1mechanism");
    EXPECT_STREQ(R["levers"][0]["codeTreeId"].GetString(), "openExit");
    EXPECT_STREQ(R["levers"][1]["codeTreeId"].GetString(), "lever1code");
    EXPECT_STREQ(R["triggers"][3]["codeTreeId"].GetString(), "trigger3code");
    EXPECT_STREQ(R["triggers"][2]["codeTreeId"].GetString(), "branches");

    // The written file replaces room.json so the level loads it.
    fs::rename(dir.path("written.json"), dir.path("room.json"));
    auto reloaded = loadGame(dir.path("level.json"));
    EXPECT_TRUE(reloaded->levelReport.empty()) << listProblems(reloaded->levelReport);
    EXPECT_EQ(reloaded->rooms[0].mechanismCount, 2u) << "the changed lever brings its own definition";
    EXPECT_EQ(reloaded->rooms[0].levers[1].mechanism.duration, 5.0f);
    // Lever 0's tree still has no ifFalse. Only lever 1's changed copy gained one.
    EXPECT_EQ(reloaded->rooms[0].levers[0].codeTree->ifFalse, nullptr);
    ASSERT_NE(reloaded->rooms[0].levers[1].codeTree->ifFalse, nullptr);
    EXPECT_EQ(reloaded->rooms[0].codeTreeNodeCount, 18u);
}

TEST(RoomWriter, CrossRoomTargetsNameTheirRoomAndEmptySectionsAreLeftOut) {
    LevelDir dir("logic");
    auto game = loadGame(dir.path("level.json"));
    // Both rooms are written to written.json, and only room 1's output is read.
    writeRoom(*game, game->rooms[0], dir, dir.path("level.json")); // the second write replaces it
    Written w = writeRoom(*game, game->rooms[1], dir, dir.path("level.json"));
    const rapidjson::Value& room = w.doc["room"];
    // Room 1's doors, mechanisms, camera paths, levers and collectibles do not appear, rather than
    // being written as empty arrays.
    EXPECT_EQ(keysOf(room), (std::vector<std::string>{"left", "right", "bottom", "top", "entryTransition",
                                                      "staticObjects", "triggers", "codeTrees"}));
    const rapidjson::Value& params = room["codeTrees"][0]["code"]["params"];
    // A target in another room names that room's file together with the door's index there.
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
    // The folder does not exist, so toJson must return false and report exactly one problem naming
    // the target path.
    const std::string target = dir.path("missing-folder/room.json");
    EXPECT_FALSE(game->rooms[1].toJson(target.c_str(), &textures, &displayables, game->roomsByName, &report));
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report.problems[0].file, target);
}

// JSON holds no infinity or NaN: the writer names the first such member and writes nothing,
// wherever in the room it is.
TEST(RoomWriter, NonFiniteNumbersAreRefusedAndNothingIsWritten) {
    // Each case spoils one number and names the member as the room file spells it. A trigger's
    // aabb.max.z becomes AABB.end.z, and a collider's aabb.min.y becomes AABB.start.y.
    const struct {
        const char* member;
        void (*spoil)(Kelmar::Room&);
    } cases[] = {
        {"room.right", [](Kelmar::Room& r) { r.right = std::numeric_limits<float>::infinity(); }},
        {"room.staticObjects[0].y",
         [](Kelmar::Room& r) { r.staticObjects[0].position().y = std::numeric_limits<float>::quiet_NaN(); }},
        {"room.triggers[0].AABB.end.z",
         [](Kelmar::Room& r) { r.triggers[0].aabb.max.z = -std::numeric_limits<float>::infinity(); }},
        {"room.staticCollisionsSet[1].attributes.AABB.start.y",
         [](Kelmar::Room& r) { r.staticColliders[1].aabb.min.y = std::numeric_limits<float>::quiet_NaN(); }},
        {"room.cameraPaths[0].waypoints[2].timeRatio",
         [](Kelmar::Room& r) {
             r.cameraPaths[0].waypoints[2].timeRatio = std::numeric_limits<float>::infinity();
         }},
    };
    for (const auto& c : cases) {
        // A fresh load for each case, so only one value is spoiled at a time.
        LevelDir dir("mistakes");
        auto game = loadGame(dir.path("level.json"));
        Kelmar::Room& room = game->rooms[0];
        // These guard that every record a case spoils exists in the fixture.
        ASSERT_GT(room.staticObjectCount, 0u);
        ASSERT_GT(room.triggerCount, 0u);
        ASSERT_GT(room.listedColliderCount, 1u);
        ASSERT_GT(room.cameraPaths.size(), 0u);
        ASSERT_GT(room.cameraPaths[0].waypoints.size(), 2u);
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
        // A refused write leaves no file at the target.
        EXPECT_FALSE(fs::exists(target)) << c.member;
    }
}
