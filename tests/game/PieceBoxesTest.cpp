// The building pieces' table (pieces.json) and the checker's pass that finds placed pieces
// without their solid boxes.
#include "LevelFixture.h"

#include "LevelCheck.h"
#include "PieceBoxes.h"
#include "PieceTable.h"

#include <cmath>

namespace {

// Formats a box as "(min)..(max)" with %g so that a failed comparison prints short, readable
// coordinates.
std::string boxText(const AABB& b) {
    char text[200];
    std::snprintf(text, sizeof text, "(%g %g %g)..(%g %g %g)", b.min.x, b.min.y, b.min.z, b.max.x, b.max.y,
                  b.max.z);
    return text;
}

// Compares all six coordinates within 1e-4 rather than exactly, so small float differences in
// turned boxes do not fail. Each mismatching coordinate prints both whole boxes.
void expectBox(const AABB& got, const AABB& want) {
    const float g[6] = {got.min.x, got.min.y, got.min.z, got.max.x, got.max.y, got.max.z};
    const float w[6] = {want.min.x, want.min.y, want.min.z, want.max.x, want.max.y, want.max.z};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(g[i], w[i], 1e-4) << boxText(got) << " should be " << boxText(want);
}

// One arch-like piece, asymmetric so that every quarter turn places it elsewhere.
const char* const table = R"({"pieces": [
    {"displayable": "post", "note": "for people",
     "boxes": [{"start": {"x": 1, "y": 2, "z": 0.1}, "end": {"x": 3, "y": 7, "z": 30}}],
     "anyTurnBoxes": [{"start": {"x": -1, "y": -1, "z": 0.1}, "end": {"x": 1, "y": 1, "z": 2}}]},
    {"displayable": "block", "generated": true,
     "boxes": [{"start": {"x": 0, "y": 0, "z": 0}, "end": {"x": 2, "y": 2, "z": 2}}]}]})";

} // namespace

// Reading the two-piece table must give no problem. findPiece returns null for a name the table
// lacks. generated is false for the post, which leaves it out, and true for the block, which sets
// it.
TEST(PieceTable, ReadsPiecesAndPlacesTheirBoxesTurnedAndBelowTheSurface) {
    LevelDir dir;
    dir.write("pieces.json", table);
    LevelReport report;
    report.out = nullptr;
    const PieceTable pieces = readPieceTable(dir.path("pieces.json"), report);
    EXPECT_TRUE(report.empty()) << listProblems(report);
    ASSERT_EQ(pieces.pieces.size(), 2u);
    EXPECT_EQ(findPiece(pieces, "nothing"), nullptr);
    const Piece* post = findPiece(pieces, "post");
    ASSERT_NE(post, nullptr);
    EXPECT_FALSE(post->generated);
    EXPECT_TRUE(findPiece(pieces, "block")->generated);

    // At (10, 20, -20): x 1..3 and y 2..7 from the position, turned about it; z stops at 0.9.
    const struct {
        float yaw;
        AABB box;
    } turns[] = {
        {0, AABB({11, 22, -19.9f}, {13, 27, 0.9f})},   {90, AABB({3, 21, -19.9f}, {8, 23, 0.9f})},
        {180, AABB({7, 13, -19.9f}, {9, 18, 0.9f})},   {270, AABB({12, 17, -19.9f}, {17, 19, 0.9f})},
        {-90, AABB({12, 17, -19.9f}, {17, 19, 0.9f})}, {450, AABB({3, 21, -19.9f}, {8, 23, 0.9f})},
        {37.5f, AABB({9, 19, -19.9f}, {11, 21, -18})}, // any other turn: the turn-proof core
    };
    for (const auto& t : turns) {
        SCOPED_TRACE(t.yaw);
        // Placed at z -20, the post's z 0.1..30 would reach 10 and is cut at 0.9. The turn-proof
        // box ends at -18, below that cut, so it is kept whole.
        const std::vector<AABB> placed = placedPieceBoxes(*post, vec3f(10, 20, -20), t.yaw);
        ASSERT_EQ(placed.size(), 1u);
        expectBox(placed[0], t.box);
    }
    // At z 1 the post's lowest point is 1.1, which is above the 0.9 cut, so nothing of it is
    // placed.
    EXPECT_TRUE(placedPieceBoxes(*post, vec3f(10, 20, 1), 0).empty()) << "wholly above the surface";
    // The block lists only boxes, so at 45, which is no quarter turn, it gets no box at all rather
    // than a turned one.
    EXPECT_TRUE(placedPieceBoxes(*findPiece(pieces, "block"), vec3f(0, 0, 0), 45).empty())
        << "no turn-proof boxes given";
}

// A table that cannot be read, or a member that cannot be used, is one problem naming the file
// and the member; the usable rest of the table is kept.
TEST(PieceTable, ProblemsNameFileAndMember) {
    // A usable piece with no boxes, placed around faulty members so that piecesKept shows which
    // pieces survive a fault.
    const std::string good = R"({"displayable": "good", "boxes": []})";
    const struct {
        // text is the whole file, and an empty text means no file is written. member and fragment
        // must both appear in the single problem. piecesKept counts what readPieceTable still
        // returns.
        std::string text, member, fragment;
        size_t piecesKept;
    } cases[] = {
        {"", "(file)", "cannot be read", 0}, // no file at all
        {R"({"pieces": [1,]})", "(file)", "trailing comma", 0},
        {R"({"piece": []})", "pieces", "missing", 0},
        {R"({"pieces": [{"boxes": []}, )" + good + "]}", "pieces[0].displayable", "missing", 1},
        {R"({"pieces": [)" + good + ", " + good + "]}", "pieces[1].displayable", "already listed", 1},
        {R"({"pieces": [{"displayable": "p", "boxes": {}}]})", "pieces[0].boxes", "must be an array", 1},
        {R"({"pieces": [{"displayable": "p", "boxes": [{"start": {"x": 0, "y": 0, "z": 0}}]}]})",
         "pieces[0].boxes[0].end", "missing", 1},
        {R"({"pieces": [{"displayable": "p", "anyTurnBoxes": [{"start": {"x": 0, "y": 0, "z": "0"},
             "end": {"x": 1, "y": 1, "z": 1}}]}]})",
         "pieces[0].anyTurnBoxes[0].start", "three numbers", 1},
        {R"({"pieces": [{"displayable": "p", "boxes": [{"start": {"x": 2, "y": 0, "z": 0},
             "end": {"x": 1, "y": 1, "z": 1}}]}]})",
         "pieces[0].boxes[0]", "inside out", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        LevelDir dir;
        // Leaving the file unwritten is what produces the "cannot be read" case.
        if (!c.text.empty()) dir.write("pieces.json", c.text);
        LevelReport report;
        report.out = nullptr;
        const PieceTable pieces = readPieceTable(dir.path("pieces.json"), report);
        // Each fault must yield exactly one problem, and its file must be the table's path.
        ASSERT_EQ(report.size(), 1u) << listProblems(report);
        EXPECT_EQ(report.problems[0].file, dir.path("pieces.json"));
        EXPECT_TRUE(hasProblem(report, c.member, c.fragment)) << listProblems(report);
        EXPECT_EQ(pieces.pieces.size(), c.piecesKept);
        // In the duplicate case the first "good" survives. In the box cases piece "p" survives
        // with its faulty box dropped. So every kept piece here has empty box lists.
        for (const Piece& p : pieces.pieces)
            EXPECT_TRUE(p.boxes.empty() && p.anyTurnBoxes.empty()) << "a faulty box is left out";
    }
}

namespace {

// A level of one room with an arch at (19, 49, -20) on its north wall, its table beside it, and the
// room's solid boxes as given (the water box comes first).
std::string archLevel(const LevelDir& dir, const std::string& solids, const std::string& archMembers = "") {
    // A level with one displayable, arch, which the pieces table below gives its solid boxes.
    dir.write("level.json", R"({"level": {"rooms": ["room.json"],
        "textures": [{"path": "data/grass.png"}],
        "displayables": [{"name": "arch", "modelPath": "tests/game/fixtures/tri.json",
                          "texturePath": "data/grass.png", "scale": {"x": 1, "y": 1, "z": 1}}]}})");
    // The arch's two posts: x -1.1..0 on the west and 12..13.1 on the east, each with y
    // -0.25..2.25 and z 0.1..20.9. At z -20 their tops land exactly on the 0.9 cut.
    dir.write("pieces.json", R"({"pieces": [{"displayable": "arch", "boxes": [
        {"start": {"x": -1.1, "y": -0.25, "z": 0.1}, "end": {"x": 0, "y": 2.25, "z": 20.9}},
        {"start": {"x": 12, "y": -0.25, "z": 0.1}, "end": {"x": 13.1, "y": 2.25, "z": 20.9}}]}]})");
    // Builds one staticCollisionsSet entry. inside true marks the water box, and false marks a
    // solid.
    auto box = [](const std::string& start, const std::string& end, bool inside) {
        return R"({"type": "AABB", "attributes": {"inside": )" + std::string(inside ? "true" : "false") +
               R"(, "AABB": {"start": )" + start + R"(, "end": )" + end + "}}}";
    };
    // The water box spans -6..56, enclosing the 0..50 room, and is always the first collider.
    std::string colliders = box(R"({"x": -6, "y": -6, "z": -20})", R"({"x": 56, "y": 56, "z": 1})", true);
    size_t at = 0;
    // solids holds "start|end" entries joined by ';', and each entry is split at '|'. The last
    // entry has no ';', so find gives npos, substr takes the rest, and at jumps to the end to stop
    // the loop. An empty string adds no solid.
    while (at < solids.size()) {
        const size_t semicolon = solids.find(';', at);
        const std::string one = solids.substr(at, semicolon - at);
        const size_t bar = one.find('|');
        colliders += ", " + box(one.substr(0, bar), one.substr(bar + 1), false);
        at = semicolon == std::string::npos ? solids.size() : semicolon + 1;
    }
    // The first arch, at (5, 5), carries an ox tilt and must never be judged. The second arch, at
    // (19, 49), takes archMembers, such as an orientation, just before its closing brace.
    dir.write(
        "room.json",
        R"({"room": {"left": 0, "right": 50, "bottom": 0, "top": 50, "entryTransition": true, "staticObjects": [
        {"x": 5, "y": 5, "z": -20, "model": "arch", "texture": "data/grass.png", "id": "elsewhere", "ox": 0.5},
        {"x": 19, "y": 49, "z": -20, "model": "arch", "texture": "data/grass.png")" +
            archMembers + R"(}], "staticCollisionsSet": [)" + colliders + "]}}");
    return dir.path("level.json");
}

// The second arch's posts with no turn, at (19, 49, -20). The west post's x -1.1..0 gives
// 17.9..19, y -0.25..2.25 gives 48.75..51.25, and z 0.1..20.9 gives -19.9..0.9. The east post's x
// 12..13.1 gives 31..32.1.
const std::string westPost = R"({"x": 17.9, "y": 48.75, "z": -19.9}|{"x": 19, "y": 51.25, "z": 0.9})";
const std::string eastPost = R"({"x": 31, "y": 48.75, "z": -19.9}|{"x": 32.1, "y": 51.25, "z": 0.9})";

} // namespace

// The pass finds a piece whose box the room lacks, names the object and the box in room
// coordinates, and accepts a box made of several, or one stopped a narrow gap short of a wall.
TEST(PieceBoxes, FindsAPieceWithoutItsBoxAndNamesTheObject) {
    // The east post split at z -8 into two stacked boxes whose union is the needed box. No finding
    // is expected, so coverage by several boxes counts.
    const std::string eastPostSplit = R"({"x": 31, "y": 48.75, "z": -19.9}|{"x": 32.1, "y": 51.25, "z": -8};)"
                                      R"({"x": 31, "y": 48.75, "z": -8}|{"x": 32.1, "y": 51.25, "z": 0.9})";
    // A wall at y 48..50 and the post's box stopped 0.05 short of it, as the guide asks.
    const std::string eastPostByWall = R"({"x": 20, "y": 48, "z": -20}|{"x": 46, "y": 49.95, "z": 1};)"
                                       R"({"x": 31, "y": 50, "z": -19.9}|{"x": 32.1, "y": 51.25, "z": 0.9})";
    // eastPostByWall's wall covers y 48.75..49.95 of the post and its second box covers y
    // 50..51.25, leaving a 0.05 gap that must pass. eastPostShort's top at 0.4 is half a unit
    // below 0.9 and must be found.
    const std::string eastPostShort =
        R"({"x": 31, "y": 48.75, "z": -19.9}|{"x": 32.1, "y": 51.25, "z": 0.4})";
    // In the half-turn case each post's (x, y) offset becomes (-x, -y). The posts would then need
    // x 5.9..7 and 19..20.1 with y 46.75..49.25, and none of the listed boxes gives these.
    const struct {
        std::string name, solids, arch;
        bool found;
    } cases[] = {
        {"both posts", westPost + ";" + eastPost, "", false},
        {"a post in two boxes", westPost + ";" + eastPostSplit, "", false},
        {"a post by a wall", westPost + ";" + eastPostByWall, "", false},
        {"a post missing", westPost, "", true},
        {"a post half a unit short", westPost + ";" + eastPostShort, "", true},
        {"turned a half turn, so the posts stand elsewhere", westPost + ";" + eastPost,
         R"(, "ox": 0, "oy": 0, "oz": 1)", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LevelDir dir;
        const std::string level = archLevel(dir, c.solids, c.arch);
        // The built level must load without problems, so any finding below comes from the pass
        // alone.
        auto game = loadGame(level);
        ASSERT_TRUE(game->levelReport.empty()) << listProblems(game->levelReport);
        LevelReport read;
        read.out = nullptr;
        // archLevel writes pieces.json beside level.json, and pieceTablePath must lead there.
        const PieceTable pieces = readPieceTable(pieceTablePath(level), read);
        Kelmar::TexturesByPath textures;
        Kelmar::DisplayablesByName displayables;
        // Fills the texture and displayable tables that checkPieceBoxes uses to match objects to
        // pieces.
        game->levelTables(level.c_str(), textures, displayables);
        const Kelmar::Room& room = *game->roomsByName.at("room.json");

        const std::vector<LevelProblem> found = checkPieceBoxes(room, pieces, displayables);
        // The full check with the schemas must agree with the pass run on its own.
        const LevelCheck whole = checkLevel(*game, level, "data/schema");
        if (!c.found) {
            // gtest builds the message after << only when the check fails, so front() is reached
            // only on a non-empty list.
            EXPECT_TRUE(found.empty()) << LevelReport::format(found.front());
            EXPECT_TRUE(whole.problems.empty()) << LevelReport::format(whole.problems.front());
            continue;
        }
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found[0].file, dir.path("room.json"));
        // Index 1 is the second arch. The tilted arch at index 0 must yield no finding ahead of
        // it.
        EXPECT_EQ(found[0].member, "room.staticObjects[1]") << "the tilted arch at (5, 5) is not judged";
        // Exact coordinates are checked only in the unturned cases, where the missing or short box
        // is eastPost's, in room coordinates.
        if (c.arch.empty()) {
            EXPECT_NE(found[0].message.find(
                          "arch needs a solid box at x 31 to 32.1, y 48.75 to 51.25, z -19.9 to 0.9"),
                      std::string::npos)
                << found[0].message;
        }
        // The pass's finding is expected last in the full check's list.
        ASSERT_FALSE(whole.problems.empty()) << "kelmar-check runs the pass";
        EXPECT_EQ(whole.problems.back().member, "room.staticObjects[1]");
    }
}

// In the shipped rooms every piece has its boxes, and every listed solid box is some piece's:
// losing any one of them is found.
TEST(PieceBoxes, ShippedRoomsGiveEveryPieceItsBoxes) {
    const std::string level = "data/Kelmar/level.json";
    auto game = loadGame(level);
    // The shipped level must hold six rooms. Each room must pass, and then each listed solid is
    // removed in turn.
    ASSERT_EQ(game->roomsByName.size(), 6u);
    LevelReport read;
    read.out = nullptr;
    const PieceTable pieces = readPieceTable(pieceTablePath(level), read);
    ASSERT_TRUE(read.empty()) << listProblems(read);
    Kelmar::TexturesByPath textures;
    Kelmar::DisplayablesByName displayables;
    game->levelTables(level.c_str(), textures, displayables);
    for (const auto& [name, slot] : game->roomsByName) {
        SCOPED_TRACE(name);
        Kelmar::Room& room = *slot;
        const std::vector<LevelProblem> found = checkPieceBoxes(room, pieces, displayables);
        EXPECT_TRUE(found.empty()) << LevelReport::format(found.front());
        // Only the first listedColliderCount colliders are tried.
        for (uint32_t i = 0; i < room.listedColliderCount; ++i) {
            Kelmar::Collider& box = room.staticColliders[i];
            // Inside boxes, such as the water box, are not solids for the pass and are left alone.
            if (box.inside) continue;
            // Marking the box inside hides it from the pass. Restoring it afterwards means each
            // later collider is tested against an otherwise complete room.
            box.inside = true; // the box is gone for the solids
            const std::vector<LevelProblem> lost = checkPieceBoxes(room, pieces, displayables);
            box.inside = false;
            EXPECT_FALSE(lost.empty()) << "room.staticCollisionsSet[" << i << "] holds no piece";
            if (!lost.empty()) {
                // rfind starting at 0 can match only at position 0, so this checks that the member
                // begins with room.staticObjects[.
                EXPECT_EQ(lost[0].member.rfind("room.staticObjects[", 0), 0u);
            }
        }
    }
}

// kelmar-check reads the table against its schema, and says a member both readings find once.
TEST(PieceBoxes, KelmarCheckReadsTheTableStrictly) {
    LevelDir dir;
    const std::string level = archLevel(dir, westPost + ";" + eastPost);
    // Two faults. The misspelled boxs is found by the schema reading. The piece without
    // displayable is found by both the schema and readPieceTable.
    dir.write("pieces.json",
              R"({"pieces": [{"displayable": "arch", "boxes": [], "boxs": []}, {"boxes": []}]})");
    auto game = loadGame(level);
    const LevelCheck found = checkLevel(*game, level, "data/schema");
    std::vector<std::string> members;
    for (const LevelProblem& p : found.problems) {
        EXPECT_EQ(p.file, dir.path("pieces.json")) << LevelReport::format(p);
        members.push_back(p.member);
    }
    // The missing displayable appears once, not once per reading, and every problem names
    // pieces.json.
    EXPECT_EQ(members, (std::vector<std::string>{"pieces[0].boxs", "pieces[1].displayable"}));
    EXPECT_NE(found.problems[0].message.find("did you mean boxes?"), std::string::npos)
        << found.problems[0].message;
}
