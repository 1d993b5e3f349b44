// The live check on rooms of the shipped level as an editor holds them: edits made in memory are
// found by the checker's reading of the written room and by its passes, named by file and member.
#include "../game/LevelFixture.h"

#include "LiveCheck.h"

#include <cmath>

namespace {

// A copy of the shipped level, loaded, with its pieces' table.
struct ShippedLevel {
    LevelDir dir;
    std::unique_ptr<Kelmar> game;
    PieceTable pieces;

    ShippedLevel() {
        fs::copy(fs::path(KELMAR_SOURCE_DIR) / "data/Kelmar", dir.dir, fs::copy_options::recursive);
        game = loadGame(dir.path("level.json"));
        game->levelPath = dir.path("level.json");
        LevelReport read;
        read.out = nullptr;
        pieces = readPieceTable(pieceTablePath(game->levelPath), read);
    }
    Kelmar::Room& room(const std::string& name) { return *game->roomsByName.at(name); }
};

std::string listed(const std::vector<LevelProblem>& problems) {
    std::string text;
    for (const LevelProblem& p : problems)
        text += LevelReport::format(p) + "\n";
    return text;
}

} // namespace

TEST(LiveCheck, ShippedRoomsAreClean) {
    ShippedLevel level;
    ASSERT_TRUE(level.game->levelReport.empty()) << listProblems(level.game->levelReport);
    ASSERT_FALSE(level.pieces.pieces.empty());
    for (const auto& [name, room] : level.game->roomsByName) {
        SCOPED_TRACE(name);
        EXPECT_EQ(listed(checkRoomLive(*level.game, *room, level.pieces)), "");
    }
}

// Each edit, made on the room in memory, is found: a problem naming the room's file and the member,
// printed as kelmar-check prints it.
TEST(LiveCheck, EditsInMemoryAreNamed) {
    const struct {
        const char* name;
        const char* room;
        void (*edit)(Kelmar::Room&);
        const char* member;
        const char* fragment;
    } cases[] = {
        {"a door's arrival moved into a boulder of the room it leads to", "room3.json",
         [](Kelmar::Room& r) { r.doors[1].playerPosition = vec3f(6, 30, -16); },
         "room.doors[1].playerPosition", "room.staticCollisionsSet[9]"},
        {"a solid box turned inside out (the strict reading of the written room)", "room1.json",
         [](Kelmar::Room& r) { std::swap(r.staticColliders[1].aabb.min.x, r.staticColliders[1].aabb.max.x); },
         "room.staticCollisionsSet[1].attributes.AABB", "inside out"},
        {"an arch's post box moved away from it (the pieces pass)", "room1.json",
         [](Kelmar::Room& r) {
             r.staticColliders[3].aabb = AABB({1.1f, 1.1f, -19.9f}, {2, 2, -19});
         },
         "room.staticObjects[0]", "x 31 to 32.1"},
        {"a number the writer cannot write", "room2.json",
         [](Kelmar::Room& r) { r.staticObjects[2].position().y = NAN; }, "room.staticObjects[2].y",
         "not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShippedLevel level;
        Kelmar::Room& room = level.room(c.room);
        c.edit(room);
        const std::vector<LevelProblem> found = checkRoomLive(*level.game, room, level.pieces);
        const LevelProblem* named = nullptr;
        for (const LevelProblem& p : found) {
            EXPECT_EQ(p.file, level.dir.path(c.room));
            if (p.member == c.member && !named) named = &p;
        }
        ASSERT_NE(named, nullptr) << listed(found);
        EXPECT_EQ(LevelReport::format(*named).rfind(level.dir.path(c.room) + ": " + c.member + ": ", 0), 0u);
        EXPECT_NE(named->message.find(c.fragment), std::string::npos) << named->message;
        EXPECT_EQ(room.path, level.dir.path(c.room)) << "the room keeps its own path";
    }
}

TEST(LiveCheck, MemberTargetNamesTheRecord) {
    const struct {
        const char* member;
        bool found;
        const char* kind;
        int index;
    } cases[] = {
        {"room.doors[1].playerPosition", true, "doors", 1},
        {"room.staticObjects[12]", true, "staticObjects", 12},
        {"staticCollisionsSet[3].attributes.AABB", true, "staticCollisionsSet", 3},
        {"room.codeTrees[0].code.params.colliderId", true, "codeTrees", 0},
        {"room.left", false, "", 0},
        {"(file)", false, "", 0},
        {"room", false, "", 0},
        {"room.doors[].room", false, "", 0},
        {"room.doors[x]", false, "", 0},
        {"room.doors[2", false, "", 0},
        {"the collider of a wall or floor object at (1, 2, 3)", false, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        std::string kind = "before";
        int index = -1;
        EXPECT_EQ(memberTarget(c.member, kind, index), c.found);
        if (c.found) {
            EXPECT_EQ(kind, c.kind);
            EXPECT_EQ(index, c.index);
        }
    }
}
