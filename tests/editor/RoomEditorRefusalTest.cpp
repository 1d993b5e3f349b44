#include "EditedLevel.h"

#include <functional>

namespace {

// An edit the editor must refuse: the room, what is done first (allowed), the selection, the
// refused edit and words its message must hold.
struct Refusal {
    const char* name;
    const char* room;
    std::function<void(EditedLevel&)> before;
    std::vector<EditTarget> selection;
    std::function<bool(RoomEditor&, std::string&)> edit;
    const char* words;
};

bool removeIt(RoomEditor& e, std::string& m) {
    return e.remove(m);
}

void addDoor(EditedLevel& level) {
    std::string message;
    ASSERT_TRUE(level.editor->addDoor(vec3f(30, 30, -10), message)) << message;
}

void addNineTriggers(EditedLevel& level) {
    std::string message;
    for (int i = 0; i < 9; ++i)
        ASSERT_TRUE(level.editor->addTrigger(vec3f(30, 30, -10), message)) << message;
}

void nothing(EditedLevel&) {}

} // namespace

// Every refused edit says why in one line and leaves the room, its mesh and the history as
// they were.
TEST(RoomEditor, RefusedEditsSayWhyAndChangeNothing) {
    const std::vector<Refusal> refusals = {
        {"empty selection",
         "room3.json",
         nothing,
         {},
         [](RoomEditor& e, std::string& m) { return e.move(0, 1, m); },
         "nothing is selected"},
        {"stale selection", "room3.json", nothing, {{EditKind::object, 399}}, removeIt, "does not hold"},
        {"object a mechanism poses, deleted",
         "room3.json",
         nothing,
         {{EditKind::object, 6}},
         removeIt,
         "moved by mechanism \"gate1\""},
        {"object a lever's mechanism poses, moved",
         "room3.json",
         nothing,
         {{EditKind::object, 3}},
         [](RoomEditor& e, std::string& m) { return e.move(2, 1, m); },
         "posed by mechanism \"lever1\""},
        {"toggleable box a lever switches",
         "room3.json",
         nothing,
         {{EditKind::toggleable, 0}},
         removeIt,
         "switched by the code tree of lever 0 of room \"room3.json\""},
        {"door another room's trigger opens",
         "room4.json",
         nothing,
         {{EditKind::door, 1}},
         removeIt,
         "opened by the code tree of trigger 0 of room \"room3.json\""},
        {"object a collectible shows",
         "room1.json",
         nothing,
         {{EditKind::object, 1}},
         removeIt,
         "collectible 0 shows"},
        {"fourth door",
         "room3.json",
         addDoor,
         {},
         [](RoomEditor& e, std::string& m) { return e.addDoor(vec3f(20, 30, -10), m); },
         "at most 3 doors"},
        {"eleventh trigger",
         "room3.json",
         addNineTriggers,
         {},
         [](RoomEditor& e, std::string& m) { return e.addTrigger(vec3f(20, 30, -10), m); },
         "at most 10 triggers"},
        {"a box turned",
         "room3.json",
         nothing,
         {{EditKind::box, 0}},
         [](RoomEditor& e, std::string& m) { return e.turn(2, 90, m); },
         "only objects turn"},
        {"an object resized",
         "room3.json",
         nothing,
         {{EditKind::object, 0}},
         [](RoomEditor& e, std::string& m) { return e.resizeFace(1, 1, m); },
         "only boxes grow"},
        {"a box shrunk through itself",
         "room3.json",
         nothing,
         {{EditKind::box, 0}, {EditKind::trigger, 0}},
         [](RoomEditor& e, std::string& m) { return e.resizeFace(1, -1000, m); },
         "thinner than 0.1 along x"},
        {"a collectible duplicated",
         "room1.json",
         nothing,
         {{EditKind::collectible, 0}},
         [](RoomEditor& e, std::string& m) { return e.duplicate(m); },
         "not duplicated"},
        {"an arrival without a door",
         "room3.json",
         nothing,
         {},
         [](RoomEditor& e, std::string& m) { return e.placeArrival(e.room(), vec3f(1, 1, 1), m); },
         "add a door first"},
        {"a displayable the level lacks",
         "room3.json",
         nothing,
         {},
         [](RoomEditor& e, std::string& m) { return e.addObject(999, vec3f(1, 1, 1), m); },
         "no displayable 999"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        EditedLevel level(r.room);
        r.before(level);
        RoomEditor& editor = *level.editor;
        editor.selection = r.selection;
        const std::string text = level.text();
        const std::vector<vec3f> mesh = level.room().mesh.points;
        const size_t steps = editor.undoCount();
        std::string message;
        EXPECT_FALSE(r.edit(editor, message));
        EXPECT_NE(message.find(r.words), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos);
        EXPECT_EQ(firstDifference(level.text(), text), "");
        EXPECT_TRUE(level.room().mesh.points == mesh);
        EXPECT_EQ(editor.undoCount(), steps);
        EXPECT_EQ(editor.selection, r.selection);
    }
}

// Bars that cross cut each other's faces into many triangles: five along x and four along y
// bring the room's mesh near what 16-bit indices address, and a fifth bar along y passes it.
TEST(RoomEditor, AnEditPastTheMeshIndexLimitIsRefusedInTheBuildersWords) {
    EditedLevel level("room3.json");
    RoomEditor& editor = *level.editor;
    Kelmar::Room& room = level.room();
    for (int i = 0; i < 5; ++i) {
        const float y = 1 + 1.2f * static_cast<float>(i);
        room.staticColliders[room.listedColliderCount++] = {AABB(vec3f(0, y, -10), vec3f(60, y + 0.5f, -9)),
                                                            false};
    }
    for (int i = 0; i < 4; ++i) {
        const float x = 1 + 1.2f * static_cast<float>(i);
        room.staticColliders[room.listedColliderCount++] = {
            AABB(vec3f(x, 0, -10.5f), vec3f(x + 0.5f, 60, -9.5f)), false};
    }
    room.staticColliderCount = room.listedColliderCount;
    std::string message;
    ASSERT_TRUE(editor.addBox(vec3f(6.05f, 31, -10), message)) << message;
    // Grown towards the bars along x: up to the last one it stays within the limit.
    ASSERT_TRUE(editor.resizeFace(2, 12, message)) << message;
    ASSERT_TRUE(editor.resizeFace(2, 12, message)) << message;
    ASSERT_GT(room.mesh.getVertexCount(), 40000u);
    const std::string text = level.text();
    const std::vector<vec3f> mesh = room.mesh.points;
    const size_t steps = editor.undoCount();

    EXPECT_FALSE(editor.resizeFace(2, 12, message));
    EXPECT_EQ(message, meshEditMessage(MeshEdit::tooManyVertices));
    EXPECT_EQ(firstDifference(level.text(), text), "");
    EXPECT_TRUE(room.mesh.points == mesh);
    EXPECT_EQ(editor.undoCount(), steps);
    // The builder kept the boxes of before: the next edit is made from them.
    ASSERT_TRUE(editor.resizeFace(2, -1, message)) << message;
    EXPECT_GT(room.mesh.getVertexCount(), 40000u);
}
