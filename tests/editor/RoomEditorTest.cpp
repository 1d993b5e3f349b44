#include "EditedLevel.h"

#include "CollisionTools.h"
#include "Renderer.h"

namespace {

std::vector<Kelmar::Collider> listedBoxes(const Kelmar::Room& room) {
    return {room.staticColliders.get(), room.staticColliders.get() + room.listedColliderCount};
}

// The room's drawn collision mesh is the one the loader's whole rebuild makes from its boxes.
void expectWholeRebuild(const Kelmar::Room& room) {
    std::vector<Kelmar::Collider> boxes = listedBoxes(room);
    std::vector<Object3D> meshes(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i)
        triangulateAABB(boxes[i].aabb, meshes[i], boxes[i].inside);
    Object3D whole;
    ASSERT_TRUE(reTriangulateFromTriangleIntersections(whole, boxes.data(), meshes.data(),
                                                       static_cast<int>(boxes.size())));
    EXPECT_EQ(room.mesh.points.size(), whole.points.size());
    EXPECT_TRUE(room.mesh.points == whole.points);
    EXPECT_EQ(room.mesh.indices, whole.indices);
    EXPECT_EQ(room.mesh.uploaded, !whole.points.empty());
}

// What every object group of the room moves, named by the moved objects' ids.
std::vector<std::string> movedIds(const Kelmar::Room& room) {
    std::vector<std::string> ids;
    auto name = [&](const Transform* t) {
        for (uint32_t i = 0; i < room.staticObjectCount; ++i)
            if (&room.staticObjects[i].transform == t) return room.staticObjects[i].id;
        return std::string("(stray)");
    };
    for (uint32_t k = 0; k < room.mechanismCount; ++k)
        for (const Kelmar::ObjectGroup& g : room.mechanisms[k].objectGroups)
            for (const Transform* t : g.transforms)
                ids.push_back(name(t));
    for (uint32_t k = 0; k < room.leverCount; ++k)
        for (const Kelmar::ObjectGroup& g : room.levers[k].mechanism.objectGroups)
            for (const Transform* t : g.transforms)
                ids.push_back(name(t));
    return ids;
}

} // namespace

// A run of every kind of edit, then undo all and redo all: each step gives back exactly what
// it changed, down to the written text and the collision mesh.
TEST(RoomEditor, UndoAllGivesTheRoomBackAndRedoAllTheEditedRoom) {
    EditedLevel level("room3.json");
    RoomEditor& editor = *level.editor;
    Kelmar::Room& room = level.room();
    const std::string original = level.text();
    const Object3D originalMesh = room.mesh;
    std::string message;

    const int arch = 0; // an object no mechanism moves
    editor.selection = {{EditKind::object, arch}};
    ASSERT_TRUE(editor.move(0, 1.5f, message)) << message;
    ASSERT_TRUE(editor.turn(2, 90, message)) << message;
    editor.selection = {{EditKind::box, 3}};
    ASSERT_TRUE(editor.resizeFace(5, 2, message)) << message;
    ASSERT_TRUE(editor.duplicate(message)) << message;
    ASSERT_TRUE(editor.addBox(vec3f(40, 40, -10), message)) << message;
    ASSERT_TRUE(editor.addTrigger(vec3f(30, 30, -10), message)) << message;
    ASSERT_TRUE(editor.addDoor(vec3f(10, 30, -10), message)) << message;
    ASSERT_TRUE(editor.placeArrival(*level.game->roomsByName.at("room1.json"), vec3f(20, 20, -5), message))
        << message;
    ASSERT_TRUE(editor.addWaypoint(vec3f(1, 2, 3), vec3f(4, 5, 6), vec3f(0, 0, 1), message)) << message;
    editor.selection = {{EditKind::toggleable, 0}, {EditKind::lever, 0}};
    ASSERT_TRUE(editor.move(1, -2, message)) << message;
    editor.selection = {{EditKind::object, arch}, {EditKind::box, 0}};
    ASSERT_TRUE(editor.remove(message)) << message;
    const std::string edited = level.text();
    ASSERT_NE(edited, original);
    expectWholeRebuild(room);
    EXPECT_EQ(editor.undoCount(), 11u);

    while (editor.undo()) {
    }
    EXPECT_EQ(firstDifference(level.text(), original), "");
    EXPECT_TRUE(room.mesh.points == originalMesh.points);
    EXPECT_EQ(room.mesh.indices, originalMesh.indices);
    EXPECT_EQ(editor.redoCount(), 11u);

    while (editor.redo()) {
    }
    EXPECT_EQ(firstDifference(level.text(), edited), "");
    expectWholeRebuild(room);
}

// Boxes, objects and their generated colliders are what the game collides with at once.
TEST(RoomEditor, AnEditIsSeenAtOnceInTheCollidersAndTheMeshes) {
    EditedLevel level("room3.json");
    RoomEditor& editor = *level.editor;
    Kelmar::Room& room = level.room();
    std::string message;
    const uint32_t listed = room.listedColliderCount, all = room.staticColliderCount;

    ASSERT_TRUE(editor.addBox(vec3f(30, 30, -10), message, true));
    ASSERT_EQ(room.listedColliderCount, listed + 1);
    EXPECT_EQ(room.staticColliderCount, all + 1);
    const Kelmar::Collider& added = room.staticColliders[listed];
    EXPECT_TRUE(added.inside);
    EXPECT_TRUE(added.aabb.min == vec3f(29, 29, -11) && added.aabb.max == vec3f(31, 31, -9));
    EXPECT_EQ(room.staticColliderMeshes[listed].getVertexCount(), 36u);
    expectWholeRebuild(room);

    // The wall object's generated collider follows the wall, after the listed boxes.
    const int wall = 5;
    ASSERT_EQ(editor.displayableName(room.staticObjects[wall]), "wall");
    const vec3f at = room.staticObjects[wall].transform.position;
    auto generatedAt = [&](const vec3f& p) {
        for (uint32_t i = room.listedColliderCount; i < room.staticColliderCount; ++i)
            if (room.staticColliders[i].aabb.min == p &&
                room.staticColliders[i].aabb.max == p + vec3f(2, 2, 2))
                return true;
        return false;
    };
    ASSERT_TRUE(generatedAt(at));
    editor.selection = {{EditKind::object, wall}};
    ASSERT_TRUE(editor.move(2, 3, message));
    EXPECT_FALSE(generatedAt(at));
    EXPECT_TRUE(generatedAt(at + vec3f(0, 0, 3)));
    ASSERT_TRUE(editor.remove(message));
    EXPECT_EQ(room.staticColliderCount, all);
    ASSERT_TRUE(editor.undo());
    EXPECT_TRUE(generatedAt(at + vec3f(0, 0, 3)));
}

// Edits re-upload the room's mesh; the old upload is given back every time.
TEST(RoomEditor, ManyEditsKeepTheRenderersObjectsAsTheyWere) {
    EditedLevel level("room3.json");
    RoomEditor& editor = *level.editor;
    std::string message;
    editor.selection = {{EditKind::box, 2}};
    ASSERT_TRUE(editor.move(0, 1, message));
    const Renderer::LiveObjects before = Renderer::renderer.live;
    EXPECT_GT(before.buffers, 0u);
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(editor.move(i % 3, 0.5f, message));
        ASSERT_TRUE(editor.addBox(vec3f(30, 30, -10), message));
        ASSERT_TRUE(editor.undo());
        ASSERT_TRUE(editor.undo());
        ASSERT_TRUE(editor.redo());
    }
    EXPECT_EQ(Renderer::renderer.live, before);
}

// Deleting objects shifts those after them: the mechanisms, levers and collectibles that point
// at objects keep pointing at the same ones, through undo and redo, and in the saved file.
TEST(RoomEditor, DeletingAnObjectKeepsEveryPointerOnWhatItNamed) {
    EditedLevel level("room3.json");
    RoomEditor& editor = *level.editor;
    Kelmar::Room& room = level.room();
    const std::vector<std::string> moved = movedIds(room);
    ASSERT_NE(std::find(moved.begin(), moved.end(), "gate1Frame"), moved.end());
    std::string message;
    editor.selection = {{EditKind::object, 1}, {EditKind::object, 0}};
    ASSERT_TRUE(editor.remove(message)) << message;
    EXPECT_EQ(movedIds(room), moved);
    EXPECT_EQ(level.objectNamed("gate1Frame"), 4);
    ASSERT_TRUE(editor.undo());
    EXPECT_EQ(movedIds(room), moved);
    EXPECT_EQ(level.objectNamed("gate1Frame"), 6);
    ASSERT_TRUE(editor.redo());
    EXPECT_EQ(movedIds(room), moved);

    EditedLevel first("room1.json");
    const int key = first.objectNamed("redKey");
    ASSERT_GT(key, 0);
    first.editor->selection = {{EditKind::object, 0}};
    ASSERT_TRUE(first.editor->remove(message)) << message;
    EXPECT_EQ(first.room().collectibles[0].displayable, &first.room().staticObjects[key - 1]);
    EXPECT_EQ(first.room().collectibles[0].displayable->id, "redKey");
}

// A door or toggleable box deleted before another one: the code trees of every room that act
// on the later one follow it.
TEST(RoomEditor, DeletingADoorKeepsTheTreesOfOtherRoomsOnTheirDoor) {
    EditedLevel level("room4.json");
    Kelmar::Room& room = level.room();
    Kelmar::Room& room3 = *level.game->roomsByName.at("room3.json");
    const std::string treeBefore = level.text(room3);
    std::string message;
    level.editor->selection = {{EditKind::door, 0}};
    ASSERT_TRUE(level.editor->remove(message)) << message;
    EXPECT_EQ(room.doorCount, 1u);
    // room3's trigger opens room4's door 1, now door 0: its written tree says so.
    const std::string treeAfter = level.text(room3);
    EXPECT_NE(treeBefore.find("\"doorIndex\": 1"), std::string::npos);
    EXPECT_NE(treeAfter.find("\"doorIndex\": 0"), std::string::npos);
    ASSERT_TRUE(level.editor->undo());
    EXPECT_EQ(firstDifference(level.text(room3), treeBefore), "");
}

// What the editor made and saved loads back as the same room, its collision mesh from the cache
// the save wrote.
TEST(RoomEditor, ASavedRoomLoadsBackAsTheSameRoom) {
    EditedLevel level("room3.json");
    RoomEditor& editor = *level.editor;
    std::string message;
    editor.selection = {{EditKind::object, 0}};
    ASSERT_TRUE(editor.turn(2, 90, message));
    ASSERT_TRUE(editor.remove(message));
    editor.selection = {{EditKind::box, 1}};
    ASSERT_TRUE(editor.resizeFace(0, 1, message));
    ASSERT_TRUE(editor.addBox(vec3f(20, 20, -15), message));
    ASSERT_TRUE(editor.addTrigger(vec3f(30, 20, -10), message));
    ASSERT_TRUE(editor.addWaypoint(vec3f(1, 2, 3), vec3f(4, 5, 6), vec3f(0, 0, 1), message));
    ASSERT_TRUE(editor.addObject(level.displayableIndex("wall"), vec3f(12, 14, -20), message));
    ASSERT_TRUE(editor.addDoor(vec3f(10, 30, -10), message));
    Kelmar::Room& room3 = level.room();
    const std::string edited = level.text();
    // The arrival is placed standing in the destination, which is then the room saved: the
    // door's room is saved with it.
    Kelmar::Room& room2 = *level.game->roomsByName.at("room2.json");
    level.game->currentRoom = &room2;
    ASSERT_TRUE(editor.placeArrival(room2, vec3f(20, 20, -5), message));
    const std::string withArrival = level.text(room3);
    ASSERT_NE(withArrival, edited);
    ASSERT_TRUE(editor.save(message)) << message;
    // Both rooms are written, and the words name them.
    EXPECT_EQ(message, "saved " + room2.path + ", " + room3.path + " (and the collision-mesh caches)");

    auto again = loadGame(level.dir.path("level.json"));
    EXPECT_TRUE(again->levelReport.empty()) << listProblems(again->levelReport);
    again->levelPath = level.dir.path("level.json");
    Kelmar::Room& loaded = *again->roomsByName.at("room3.json");
    EXPECT_EQ(loaded.meshSource, Kelmar::MeshSource::cache);
    EXPECT_TRUE(loaded.mesh.points == room3.mesh.points);
    EXPECT_EQ(loaded.staticColliderCount, room3.staticColliderCount);
    Kelmar::TexturesByPath textures;
    Kelmar::DisplayablesByName displayables;
    again->levelTables(again->levelPath.c_str(), textures, displayables);
    const std::string out = level.dir.path("reloaded.json");
    ASSERT_TRUE(loaded.toJson(out.c_str(), &textures, &displayables, again->roomsByName));
    std::ifstream in(out);
    EXPECT_EQ(
        firstDifference(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                        withArrival),
        "");
}

// A piece's object and its boxes move, turn, duplicate and go together.
TEST(RoomEditor, APieceAndItsBoxesAreEditedAsOne) {
    EditedLevel level("room3.json");
    RoomEditor& editor = *level.editor;
    Kelmar::Room& room = level.room();
    PieceTable pieces;
    pieces.pieces.push_back(Piece{"pillar", {AABB(vec3f(0, 0, 0), vec3f(3, 1, 2))}, {}, false});
    editor.pieces = &pieces;
    std::string message;
    const uint32_t listed = room.listedColliderCount;
    ASSERT_TRUE(editor.addObject(level.displayableIndex("pillar"), vec3f(10, 20, -20), message)) << message;
    const int pillar = editor.selection[0].index;
    ASSERT_EQ(room.listedColliderCount, listed + 1);
    auto box = [&](uint32_t i) { return room.staticColliders[i].aabb; };
    EXPECT_TRUE(box(listed).min == vec3f(10, 20, -20) && box(listed).max == vec3f(13, 21, -18));

    ASSERT_TRUE(editor.move(0, 2, message));
    EXPECT_TRUE(box(listed).min == vec3f(12, 20, -20) && box(listed).max == vec3f(15, 21, -18));
    // A quarter turn about z takes (x, y) to (-y, x) about the object's position.
    ASSERT_TRUE(editor.turn(2, 90, message)) << message;
    EXPECT_TRUE(box(listed).min == vec3f(11, 20, -20) && box(listed).max == vec3f(12, 23, -18));
    EXPECT_FALSE(editor.turn(2, 45, message));
    EXPECT_NE(message.find("90 degrees about z"), std::string::npos) << message;
    ASSERT_TRUE(editor.turn(2, -90, message)) << message;
    EXPECT_TRUE(box(listed).min == vec3f(12, 20, -20) && box(listed).max == vec3f(15, 21, -18));

    ASSERT_TRUE(editor.duplicate(message)) << message;
    EXPECT_EQ(room.listedColliderCount, listed + 2);
    EXPECT_TRUE(box(listed + 1).min == vec3f(13, 21, -20));
    editor.selection = {{EditKind::object, pillar}};
    ASSERT_TRUE(editor.remove(message)) << message;
    EXPECT_EQ(room.listedColliderCount, listed + 1);
    EXPECT_TRUE(box(listed).min == vec3f(13, 21, -20));
    expectWholeRebuild(room);
}

// A save that cannot be written names the file in one line, and the room stays to be saved.
TEST(RoomEditor, ASaveThatCannotBeWrittenSaysWhichFile) {
    EditedLevel level("room3.json");
    const std::string path = level.room().path;
    level.room().path = level.dir.path("gone/room3.json");
    std::string message;
    EXPECT_FALSE(level.editor->save(message));
    EXPECT_NE(message.find(level.room().path), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos);
    level.room().path = path;
    EXPECT_TRUE(level.editor->save(message)) << message;
}
