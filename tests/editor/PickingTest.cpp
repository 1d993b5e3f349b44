#include "EditedLevel.h"

#include <algorithm>
#include <cmath>

// Far outside the shipped room, so only what the test adds lies on the rays.
TEST(RoomEditorPicking, HitsComeNearestFirstAndSelectingAgainCyclesBehind) {
    EditedLevel level("room3.json");
    RoomEditor& editor = *level.editor;
    std::string message;
    ASSERT_TRUE(editor.addBox(vec3f(205, 0, 0), message));
    const int far = editor.selection[0].index;
    ASSERT_TRUE(editor.addBox(vec3f(200, 0, 0), message));
    const int near = editor.selection[0].index;
    ASSERT_TRUE(editor.addTrigger(vec3f(210, 0, 0), message));
    ASSERT_TRUE(editor.addWaypoint(vec3f(215, 0, 0), vec3f(0, 0, 0), vec3f(0, 0, 1), message));

    const std::vector<PickHit> hits = editor.pick(vec3f(190, 0, 0), vec3f(2, 0, 0));
    ASSERT_EQ(hits.size(), 4u);
    const std::vector<EditTarget> order = {
        {EditKind::box, near},
        {EditKind::box, far},
        {EditKind::trigger, static_cast<int>(level.room().triggerCount - 1)},
        {EditKind::waypoint, static_cast<int>(level.room().cameraPaths.size() - 1), 0}};
    const float distances[4] = {9, 14, 19, 24.5f};
    for (size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i].target, order[i]) << i;
        EXPECT_FLOAT_EQ(hits[i].distance, distances[i]) << i;
        EXPECT_EQ(hits[i].face, 0) << i; // entered by its -x face
    }
    // From above, the near box is entered by its +z face; from inside, it is met where the ray
    // leaves it, by its +x face.
    const std::vector<PickHit> above = editor.pick(vec3f(200, 0, 10), vec3f(0, 0, -1));
    ASSERT_FALSE(above.empty());
    EXPECT_EQ(above[0].target, order[0]);
    EXPECT_EQ(above[0].face, 5);
    const std::vector<PickHit> inside = editor.pick(vec3f(200, 0, 0.5f), vec3f(1, 0, 0));
    ASSERT_FALSE(inside.empty());
    EXPECT_EQ(inside[0].target, order[0]);
    EXPECT_FLOAT_EQ(inside[0].distance, level.room().staticColliders[near].aabb.max.x - 200);
    EXPECT_EQ(inside[0].face, 1);

    editor.selection.clear();
    for (int round = 0; round < 5; ++round) {
        ASSERT_TRUE(editor.select(vec3f(190, 0, 0), vec3f(1, 0, 0)));
        EXPECT_EQ(editor.selection, std::vector<EditTarget>{order[round % 4]}) << round;
        EXPECT_EQ(editor.pickedFace, 0);
    }
    EXPECT_FALSE(editor.select(vec3f(190, 0, 0), vec3f(0, 1, 0)));
    EXPECT_TRUE(editor.selection.empty());
}

// An object is picked by its mesh's bounds as placed: scaled, turned and moved.
TEST(RoomEditorPicking, ObjectsArePickedByTheirTurnedBounds) {
    EditedLevel level("room3.json");
    RoomEditor& editor = *level.editor;
    std::string message;
    const vec3f at(300, 50, 0);
    ASSERT_TRUE(editor.addObject(level.displayableIndex("arch"), at, message));
    const int arch = editor.selection[0].index;
    const AABB local = objectLocalBounds(level.room().staticObjects[arch]);
    ASSERT_LT(local.min.x, local.max.x);
    ASSERT_TRUE(editor.turn(2, 90, message));

    // Turned a quarter about z, the object's local x runs along world y, its local y along -x.
    const vec3f origin(at.x - (local.min.y + local.max.y) / 2, at.y + 100,
                       at.z + (local.min.z + local.max.z) / 2);
    const std::vector<PickHit> hits = editor.pick(origin, vec3f(0, -1, 0));
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0].target, (EditTarget{EditKind::object, arch}));
    EXPECT_NEAR(hits[0].distance, 100 - local.max.x, 1e-3);
    EXPECT_EQ(hits[0].face, 1); // the local +x face
}

// A door of another room arrives here: its arrival point is picked in this room's frame and
// moved as a step of the door's room.
TEST(RoomEditorPicking, AnArrivalPointIsPickedWhereItArrivesAndEditedInItsDoorsRoom) {
    EditedLevel level("room3.json");
    RoomEditor& editor = *level.editor;
    Kelmar::Room& room2 = *level.game->roomsByName.at("room2.json");
    const int slot = static_cast<int>(&room2 - level.game->rooms);
    int door = -1;
    for (uint32_t d = 0; d < room2.doorCount; ++d)
        if (room2.doors[d].room == &level.room()) door = static_cast<int>(d);
    ASSERT_GE(door, 0);
    const vec3f at = room2.doors[door].playerPosition;
    const EditTarget arrival{EditKind::arrival, door, slot};

    const std::vector<PickHit> hits = editor.pick(at + vec3f(0, 0, 50), vec3f(0, 0, -1));
    const auto hit =
        std::find_if(hits.begin(), hits.end(), [&](const PickHit& h) { return h.target == arrival; });
    ASSERT_NE(hit, hits.end());
    EXPECT_FLOAT_EQ(hit->distance, 50 - waypointPickRadius);

    const std::string before = level.text(room2);
    std::string message;
    editor.selection = {arrival, {EditKind::box, 3}};
    ASSERT_TRUE(editor.move(0, 2, message)) << message;
    EXPECT_TRUE(room2.doors[door].playerPosition == at + vec3f(2, 0, 0));
    EXPECT_FALSE(editor.remove(message));
    EXPECT_NE(message.find("belongs to its door"), std::string::npos) << message;
    ASSERT_TRUE(editor.undo());
    EXPECT_EQ(firstDifference(level.text(room2), before), "");
    ASSERT_TRUE(editor.redo());
    EXPECT_TRUE(room2.doors[door].playerPosition == at + vec3f(2, 0, 0));
}
