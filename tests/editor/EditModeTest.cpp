// The edit mode as an author uses it: the game's own keys and mouse, on a copy of the shipped
// level, without a GPU.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "EditorApp.h"
#include "GameFolder.h"
#include "InputManager.h"
#include "Kelmar.h"
#include "OutlineMesh.h"
#include "RoomEditor.h"

namespace {

namespace fs = std::filesystem;

constexpr float dt = 0.02f;

class EditMode : public testing::Test {
protected:
    fs::path folder;
    fs::path previous;
    std::set<InputKey> held;
    std::unique_ptr<Kelmar> game;
    std::unique_ptr<EditorApp> app;

    void SetUp() override {
        folder = makeGameFolder("editmode", fs::path(KELMAR_SOURCE_DIR) / "data/Kelmar");
        previous = fs::current_path();
        fs::current_path(folder);
        inputManager.keyDown = [this](InputKey k) { return held.count(k) > 0; };
        inputManager.pending = InputState();
        game = std::make_unique<Kelmar>();
        app = std::make_unique<EditorApp>(*game);
        app->onResize(1280, 720);
        ASSERT_TRUE(app->init());
    }
    void TearDown() override {
        app.reset();
        game.reset();
        inputManager.keyDown = nullptr;
        inputManager.pending = InputState();
        fs::current_path(previous);
        fs::remove_all(folder);
    }

    // Frames as the shell runs them: prepare, then the picture (which places the camera).
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            app->prepare(dt);
            app->render();
        }
    }
    // One frame with the keys down, then one with them up.
    void tap(std::initializer_list<InputKey> keys) {
        for (InputKey k : keys)
            held.insert(k);
        frames(1);
        for (InputKey k : keys)
            held.erase(k);
        frames(1);
    }
    // A click of the left button at a window pixel (origin bottom left).
    void click(float x, float y) {
        inputManager.pending.mousePosition = vec2f(x, y);
        inputManager.pending.mouseLeft = true;
        frames(1);
        inputManager.pending.mouseLeft = false;
        frames(1);
    }
    // The pixel a point of the room is drawn at from the edit mode's camera.
    vec2f pixelOf(const vec3f& point) {
        float x = 0, y = 0;
        EXPECT_TRUE(
            projectToWindow(point, game->world.getProjMat(), game->world.getMVMat(), 1280, 720, x, y));
        return vec2f(x, y);
    }
    std::string fileText(const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(EditMode, EStopsTheRoomAndTheDiverAndEAgainPlaysOnFromThere) {
    held.insert(InputKey::Space);
    frames(30);
    held.clear();
    frames(1);
    ASSERT_GT(game->swimmer.speed, 0);
    tap({InputKey::E});
    ASSERT_TRUE(app->editing);
    const vec3f stopped = game->swimmer.position;
    const float speed = game->swimmer.speed;
    held.insert(InputKey::Space); // the stroke key means nothing while editing
    for (int i = 0; i < 40; ++i) {
        frames(1);
        EXPECT_TRUE(game->soundEvents.empty());
    }
    held.clear();
    EXPECT_EQ(game->swimmer.position, stopped);
    EXPECT_EQ(game->swimmer.speed, speed);

    tap({InputKey::E});
    EXPECT_FALSE(app->editing);
    frames(5);
    EXPECT_NE(game->swimmer.position, stopped);
}

TEST_F(EditMode, F5PlaysFromWhereTheCameraFlew) {
    tap({InputKey::E});
    const vec3f before = app->camera.eye();
    held.insert(InputKey::W);
    frames(20);
    held.clear();
    const vec3f eye = app->camera.eye();
    EXPECT_GT((eye - before).sqrLength(), 1.0f);
    tap({InputKey::F5});
    EXPECT_FALSE(app->editing);
    // One frame of play has run since: the diver starts at the camera and has not swum.
    EXPECT_NEAR(game->swimmer.previousPosition.x, eye.x, 1e-3);
    EXPECT_NEAR(game->swimmer.previousPosition.y, eye.y, 1e-3);
}

TEST_F(EditMode, AClickTabAndArrowMoveABoxThatUndoRedoAndSaveKeep) {
    tap({InputKey::E});
    Kelmar::Room& room = *game->currentRoom;
    // Room 1's second listed box: the solid core of a boulder, 3.5..8.5 x 6.5..9.5, -19.9..-16.5.
    ASSERT_GE(room.listedColliderCount, 2u);
    const AABB original = room.staticColliders[1].aabb;
    ASSERT_EQ(original.min.x, 3.5f);
    // Looking straight down at it from above: its top face is under the middle of the screen.
    app->camera.placeFrom(vec3f(6, 8, -10), vec3f(6, 8.001f, -11));
    frames(1);
    const vec2f at = pixelOf(vec3f(6, 8, -16.5f));
    click(at.x, at.y);
    // What lies on the way (the boulder's mesh) comes first; Tab goes on along the ray.
    const EditTarget box{EditKind::box, 1, 0};
    for (int i = 0; i < 6 && !(app->editor->selection.size() == 1 && app->editor->selection[0] == box); ++i)
        tap({InputKey::Tab});
    ASSERT_EQ(app->editor->selection.size(), 1u);
    ASSERT_EQ(app->editor->selection[0], box) << app->message;

    tap({InputKey::Right});
    EXPECT_EQ(room.staticColliders[1].aabb.min.x, 4.5f);
    tap({InputKey::LeftControl, InputKey::Z});
    EXPECT_EQ(room.staticColliders[1].aabb.min.x, 3.5f);
    tap({InputKey::LeftControl, InputKey::Y});
    EXPECT_EQ(room.staticColliders[1].aabb.min.x, 4.5f);

    tap({InputKey::LeftControl, InputKey::S});
    EXPECT_EQ(app->message, "saved data/Kelmar/room1.json (and the collision-mesh caches)");
    EXPECT_NE(fileText("data/Kelmar/room1.json").find("\"x\": 4.5"), std::string::npos) << app->message;
    // F4 reloads from disk: the saved room comes back, and the edit mode goes on in it.
    tap({InputKey::F4});
    EXPECT_TRUE(app->editing);
    EXPECT_EQ(game->currentRoom->staticColliders[1].aabb.min.x, 4.5f);
}

TEST_F(EditMode, DraggingWithTheButtonHeldMovesTheSelectionOnTheGridInTheLevelPlane) {
    tap({InputKey::E});
    Kelmar::Room& room = *game->currentRoom;
    app->camera.placeFrom(vec3f(6, 8, -10), vec3f(6, 8.001f, -11));
    frames(1);
    // Whatever the click picks on top of the boulder (its mesh or its box), the drag moves it.
    const vec2f at = pixelOf(vec3f(6, 8, -16.5f));
    inputManager.pending.mousePosition = at;
    inputManager.pending.mouseLeft = true;
    frames(1);
    ASSERT_EQ(app->editor->selection.size(), 1u);
    const EditTarget picked = app->editor->selection[0];
    auto x = [&] {
        return picked.kind == EditKind::object ? room.staticObjects[picked.index].position().x
                                               : room.staticColliders[picked.index].aabb.min.x;
    };
    const float before = x();
    // 2.3 units east in the plane of the grabbed point: two whole steps of the grid of 1.
    const vec2f grabbed = pixelOf(vec3f(6, 8, -16.5f));
    const vec2f there = pixelOf(vec3f(8.3f, 8, -16.5f));
    inputManager.pending.mousePosition = vec2f(there.x, there.y + (at.y - grabbed.y));
    frames(2);
    inputManager.pending.mouseLeft = false;
    frames(1);
    EXPECT_FLOAT_EQ(x(), before + 2);
    // Each grid step was one edit: two undos put it back.
    tap({InputKey::LeftControl, InputKey::Z});
    tap({InputKey::LeftControl, InputKey::Z});
    EXPECT_FLOAT_EQ(x(), before);
}

TEST_F(EditMode, AnArchPlacedWithItsKeyBringsTheBoxesThePiecesTableAsksFor) {
    tap({InputKey::E});
    Kelmar::Room& room = *game->currentRoom;
    for (int i = 0; i < 40 && app->message != "1 adds: arch"; ++i)
        tap({InputKey::N});
    ASSERT_EQ(app->message, "1 adds: arch");
    app->camera.placeFrom(vec3f(25, 20, -10), vec3f(25, 21, -10));
    const uint32_t objects = room.staticObjectCount, boxes = room.listedColliderCount;
    tap({InputKey::Digit1});
    ASSERT_EQ(room.staticObjectCount, objects + 1) << app->message;
    const Kelmar::KelmarDisplayable& arch = room.staticObjects[app->editor->selection.at(0).index];
    const Piece* piece = findPiece(app->pieces, "arch");
    ASSERT_NE(piece, nullptr);
    const std::vector<AABB> wanted = placedPieceBoxes(*piece, arch.transform.position, 0);
    ASSERT_FALSE(wanted.empty());
    ASSERT_EQ(room.listedColliderCount, boxes + wanted.size());
    for (const AABB& box : wanted) {
        bool found = false;
        for (uint32_t i = boxes; i < room.listedColliderCount; ++i)
            found = found || (room.staticColliders[i].aabb.min == box.min &&
                              room.staticColliders[i].aabb.max == box.max);
        EXPECT_TRUE(found);
    }
    // The live check, which judges pieces by the same table, has nothing to say of it.
    const std::string member = "staticObjects[" + std::to_string(app->editor->selection[0].index) + "]";
    for (const LevelProblem& p : app->problems)
        EXPECT_EQ(p.member.find(member), std::string::npos) << LevelReport::format(p);
    // Deleted, the piece takes its boxes along.
    tap({InputKey::Delete});
    EXPECT_EQ(room.staticObjectCount, objects);
    EXPECT_EQ(room.listedColliderCount, boxes);
}

TEST_F(EditMode, ABoxMovedInEditModeStopsTheDiverWhenPlayGoesOnFromTheCamera) {
    tap({InputKey::E});
    Kelmar::Room& room = *game->currentRoom;
    // The boulder's solid box, 3.5..8.5 x 6.5..9.5, moved ten steps east to 13.5..18.5.
    app->editor->selection = {EditTarget{EditKind::box, 1, 0}};
    for (int i = 0; i < 10; ++i)
        tap({InputKey::Right});
    ASSERT_EQ(room.staticColliders[1].aabb.min.x, 13.5f) << app->message;
    // Play from a camera north of it, facing south (-y) at the box's depth.
    app->camera.placeFrom(vec3f(16, 20, -18), vec3f(16, 19, -18));
    tap({InputKey::F5});
    ASSERT_FALSE(app->editing);
    held.insert(InputKey::Space);
    frames(60);
    held.clear();
    frames(150);
    // The diver swam up to the box where it now stands, and no further.
    EXPECT_LT(game->swimmer.position.y, 12);
    EXPECT_GE(game->swimmer.position.y, 9.5f);
}

TEST_F(EditMode, F4ThrowsUnsavedEditsAway) {
    tap({InputKey::E});
    Kelmar::Room& room = *game->currentRoom;
    app->editor->selection = {EditTarget{EditKind::box, 1, 0}};
    tap({InputKey::PageUp});
    ASSERT_NE(room.staticColliders[1].aabb.min.z, -19.9f);
    tap({InputKey::F4});
    EXPECT_EQ(game->currentRoom->staticColliders[1].aabb.min.z, -19.9f);
    EXPECT_TRUE(app->editor->selection.empty());
}

} // namespace
