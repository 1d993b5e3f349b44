// The curved-terrain scene without a GPU: camera controls, the landscape's layout and the
// bending of objects over the rim of the disc.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "InputManager.h"
#include "Tarvik.h"

namespace {

namespace fs = std::filesystem;

// Multiplies (x, y, z, w) by a column-major 4×4 matrix and drops the w row. With w = 0 a direction
// is transformed without the translation in m[12] to m[14].
vec3f apply(const float* m, float x, float y, float z, float w = 1) {
    return vec3f(m[0] * x + m[4] * y + m[8] * z + m[12] * w, m[1] * x + m[5] * y + m[9] * z + m[13] * w,
                 m[2] * x + m[6] * y + m[10] * z + m[14] * w);
}

// An object rolled by `angle` over the rim point v (radial direction u) stands with its anchor
// at v + (z + 4) sin(angle) u, (z + 4) cos(angle) - 4, its up axis tilted outwards by angle.
TEST(TarvikBend, ObjectsRollOverTheRim) {
    using P = Tarvik::Placement;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Inside the flat radius r objects stay Flat. Beyond it the roll angle is the distance past
    // the rim divided by 4: 2 past gives 0.5, 6 past gives 1.5, and 14 past would give 3.5 but is
    // held at about pi. At R or beyond, or at NaN, objects are Hidden. With r = 0, (3, 4) is 5
    // past and rolls by 1.25.
    struct Case {
        const char* what;
        vec3f place;
        float r, R;
        P placement;
        float angle;
    } cases[] = {
        {"at the centre", {0, 0, 0}, 10, 25, P::Flat, 0},
        {"on the rim", {6, 8, 0}, 10, 25, P::Flat, 0},
        {"2 beyond the rim", {12, 0, 0}, 10, 25, P::Bent, 0.5f},
        {"2 beyond, raised", {0, -12, 2}, 10, 25, P::Bent, 0.5f},
        {"6 beyond, slanted", {9.6f, 12.8f, 0}, 10, 25, P::Bent, 1.5f},
        {"14 beyond: capped, upside down", {-24, 0, 0}, 10, 25, P::Bent, 3.14159f},
        {"at the outer radius", {25, 0, 0}, 10, 25, P::Hidden, 0},
        {"far away", {0, 300, 0}, 10, 25, P::Hidden, 0},
        {"not a number", {nan, 0, 0}, 10, 25, P::Hidden, 0},
        {"no flat disc", {3, 4, 0}, 0, 15, P::Bent, 1.25f},
    };
    for (const Case& c : cases) {
        float m[16];
        ASSERT_EQ(Tarvik::bendOverRim(c.place, 1, 1, c.r, c.R, m), c.placement) << c.what;
        // Only a Bent placement has a matrix worth checking.
        if (c.placement != P::Bent) continue;
        const float d = std::hypot(c.place.x, c.place.y);
        const float ux = c.place.x / d, uy = c.place.y / d;
        const float s = std::sin(c.angle), k = std::cos(c.angle), h = c.place.z + 4;
        // The local point (1, 1, 0) is checked as the anchor. For (12, 0, 0): u = (1, 0) and h =
        // 4, so x = 10 + 4 sin 0.5 ≈ 11.92 and z = 4 cos 0.5 - 4 ≈ -0.49.
        const vec3f anchor = apply(m, 1, 1, 0);
        EXPECT_NEAR(anchor.x, c.r * ux + h * s * ux, 1e-4) << c.what;
        EXPECT_NEAR(anchor.y, c.r * uy + h * s * uy, 1e-4) << c.what;
        EXPECT_NEAR(anchor.z, h * k - 4, 1e-4) << c.what;
        // With w = 0 the local z axis maps to (sin a · u, cos a): upright at angle 0, upside down
        // near pi.
        const vec3f up = apply(m, 0, 0, 1, 0);
        EXPECT_NEAR(up.x, s * ux, 1e-5) << c.what;
        EXPECT_NEAR(up.y, s * uy, 1e-5) << c.what;
        EXPECT_NEAR(up.z, k, 1e-5) << c.what;
    }
}

// Keys are read from the held set, so each test drives input by filling it. SetUp sizes the view
// before init and requires init to succeed without printing anything.
class TarvikScene : public testing::Test {
protected:
    std::set<InputKey> held;
    std::unique_ptr<Tarvik> scene;

    void SetUp() override {
        inputManager.keyDown = [this](InputKey k) { return held.count(k) > 0; };
        scene = std::make_unique<Tarvik>();
        scene->onResize(1280, 720);
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        ASSERT_TRUE(scene->init());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
    // The keyDown lambda captures this, so it is cleared before the fixture goes away.
    void TearDown() override { inputManager.keyDown = nullptr; }

    // Runs round(seconds / dt) steps with the keys down, which is 150 for 3 s at 0.02. It then
    // runs one zero-length step with nothing held.
    void hold(std::set<InputKey> keys, float seconds, float dt = 0.02f) {
        held = keys;
        for (int i = 0; i < static_cast<int>(std::lround(seconds / dt)); i++)
            scene->prepare(dt);
        held.clear();
        scene->prepare(0);
    }
    void press(InputKey key) { hold({key}, 0.02f); }
};

TEST_F(TarvikScene, StartsPanningAPerspectiveView) {
    EXPECT_EQ(scene->cameraMode, 0);
    EXPECT_TRUE(scene->perspective);
    EXPECT_EQ(scene->terrainRadius, 15);
    EXPECT_EQ(scene->halfHeight, 14.625f);
    EXPECT_EQ(scene->sky.position(), vec3f(0, 50, -1));
    EXPECT_EQ(scene->sky.scale(), vec3f(200, 200, 1));
    EXPECT_EQ(scene->treeObject.getAnchor(), vec3f(0.5f, 0.5f, 0));
    EXPECT_EQ(scene->tallWallObject.getAnchor(), vec3f(1, 1, 0));
    EXPECT_EQ(scene->floorWoodObject.getTexture(), &scene->woodTexture);
    EXPECT_TRUE(scene->floorWoodMesh.uploaded);
    scene->render();
}

TEST_F(TarvikScene, ArrowsDriveTheCurrentMode) {
    using K = InputKey;
    // The pan moves 10 units a second. Three seconds to the right would reach 30 but the pan stops
    // at 25. One second on a diagonal moves 7.07 on each axis, 10 in all.
    hold({K::Right}, 3);
    EXPECT_EQ(scene->pan.x, 25) << "the pan stops at 25";
    hold({K::Left, K::Down}, 1);
    EXPECT_NEAR(scene->pan.x, 25 - 7.07f, 1e-3) << "a diagonal is shortened";
    EXPECT_NEAR(scene->pan.y, -7.07f, 1e-3);
    hold({K::Down}, 10);
    EXPECT_EQ(scene->pan.y, -25);

    press(K::Space);
    ASSERT_EQ(scene->cameraMode, 1);
    // Orbit yaw and pitch turn at 1 radian a second: 1 s gives yaw 1 and 0.5 s gives pitch 0.5.
    hold({K::Right}, 1);
    hold({K::Up}, 0.5f);
    EXPECT_NEAR(scene->orbitYaw, 1, 1e-4);
    EXPECT_NEAR(scene->orbitPitch, 0.5f, 1e-4);
    EXPECT_NEAR(scene->pan.x, 25 - 7.07f, 1e-3) << "the pan stays in orbit mode";

    hold({K::Space}, 1);
    ASSERT_EQ(scene->cameraMode, 2) << "a held Space advances once";
    // In mode 2 the arrows change terrainRadius by 10 a second. It rises from 15 to 25, then 5 s
    // of Down take it to 0, where it stops.
    hold({K::Up}, 1);
    EXPECT_NEAR(scene->terrainRadius, 25, 1e-3);
    hold({K::Down}, 5);
    EXPECT_EQ(scene->terrainRadius, 0) << "the radius stops at 0";
    scene->render();

    press(K::Space);
    EXPECT_EQ(scene->cameraMode, 0);
    // One second of Up moves the pan from -25 to -15.
    hold({K::Up}, 1);
    EXPECT_NEAR(scene->pan.y, -15, 1e-3) << "back to panning";
}

TEST_F(TarvikScene, F2TogglesTheProjectionOncePerPress) {
    // Held for 50 steps, F2 still toggles just once.
    hold({InputKey::F2}, 1);
    EXPECT_FALSE(scene->perspective);
    scene->render();
    press(InputKey::F2);
    EXPECT_TRUE(scene->perspective);
}

// Every piece has its own place, the doors stay open and the scattered trees keep off the
// boundary.
TEST_F(TarvikScene, LandscapeLayout) {
    const Tarvik& t = *scene;
    // Reports any two cars that share the same x, y and z.
    auto distinct = [](const Tarvik::Car* cars, int count, const char* what) {
        std::set<std::vector<float>> seen;
        for (int i = 0; i < count; i++)
            EXPECT_TRUE(seen.insert({cars[i].x, cars[i].y, cars[i].z}).second)
                << what << " " << i << " at " << cars[i].x << ", " << cars[i].y << ", " << cars[i].z;
    };
    distinct(t.walls, Tarvik::wallCapacity, "wall");
    distinct(t.tallWalls, t.tallWallCount, "tall wall");
    distinct(t.woods, Tarvik::woodCapacity, "wood");
    distinct(t.floorWoods, Tarvik::floorWoodCapacity, "floor");

    // The central room and four huts, 24 places each, less their doors.
    EXPECT_EQ(t.tallWallCount, 24 - 1 + 4 * (24 - 3));
    for (int i = 0; i < t.tallWallCount; i++) {
        const Tarvik::Car& c = t.tallWalls[i];
        EXPECT_FALSE(c.x == 6 && c.y == 0) << "the central room's door";
        EXPECT_EQ(c.z, 0);
    }
    // Trees 0 to 6 stand at x = 3 and trees 7 to 13 at x = 11, 4 apart from y = -4 to -28.
    for (int i = 0; i < 7; i++) {
        EXPECT_EQ(t.trees[i].x, 3);
        EXPECT_EQ(t.trees[i + 7].x, 11);
        EXPECT_EQ(t.trees[i].y, -4 * (i + 1));
        EXPECT_EQ(t.trees[i + 7].y, -4 * (i + 1));
    }
    // The gate: the south boundary is raised between x = 0 and 12.
    for (int k = 0; k < 17; k++)
        EXPECT_EQ(t.walls[k].z, (t.walls[k].x > -2 && t.walls[k].x < 14) ? 4 : 0) << t.walls[k].x;

    // From index 14 on are the grove trees: indices 14 to 20 fall in the west ranges and the rest
    // in the east ranges.
    for (int i = 14; i < Tarvik::treeCapacity; i++) {
        const Tarvik::Car& tree = t.trees[i];
        // Whole units, in the groves' ranges, moved off the east and west boundary.
        EXPECT_EQ(tree.x, std::floor(tree.x));
        EXPECT_EQ(tree.y, std::floor(tree.y));
        if (i < 21)
            EXPECT_TRUE((tree.x >= -40 && tree.x <= -32) || (tree.x >= -27 && tree.x <= -1))
                << i << ": " << tree.x;
        else
            EXPECT_TRUE((tree.x >= 20 && tree.x <= 27) || (tree.x >= 32 && tree.x <= 39))
                << i << ": " << tree.x;
        EXPECT_TRUE(tree.y >= -7 && tree.y <= 6) << i;
        // Only the boundary: a grove tree may stand next to the central room (x = -1 beside
        // its west side), as the groves' ranges allow.
        for (const Tarvik::Car& wall : t.walls) {
            // Only walls with x or y at ±30 belong to the boundary; the rest are skipped.
            if (std::fabs(wall.x) != 30 && std::fabs(wall.y) != 30) continue;
            EXPECT_FALSE(std::fabs(wall.x - tree.x) < 1.5f && std::fabs(wall.y - tree.y) < 1.5f)
                << "tree " << i << " at " << tree.x << ", " << tree.y;
        }
    }
}

// Sixteen files. With no data at all, each gives one problem in this order, so problem 5 is the
// one for data/quad.json.
const char* const sceneFiles[] = {
    "data/wall.bmp",
    "data/grass.png",
    "data/whitepixel.bmp",
    "data/sky/stars/stars.bmp",
    "data/wood.bmp",
    "data/quad.json",
    "data/meshes/display/tree.json",
    "data/meshes/display/wall.json",
    "data/meshes/display/tallWall.json",
    "data/meshes/display/wood.json",
    "data/meshes/display/floorWood.json",
    "data/quadBackground.json",
    "data/shaders/basic-directional-light.vert",
    "data/shaders/basic-directional-light.frag",
    "data/shaders/conveyor-map.vert",
    "data/shaders/conveyor-map.frag",
};

// A file missing or broken fails the start: the problems name each one, and the scene still
// runs without crashing if it is driven anyway.
TEST(TarvikData, MissingOrBrokenFilesAreNamed) {
    // The starting directory is both the source of the copied files and where the test returns to.
    const fs::path previous = fs::current_path();
    struct Case {
        const char* what;
        const char* damaged; // null: no data at all
        const char* bytes;   // null: removed
        const char* says;
    } cases[] = {
        {"no data at all", nullptr, nullptr, "data/quad.json"},
        {"a picture cut short", "data/wood.bmp", "BM\x10", "data/wood.bmp"},
        {"a picture that is not one", "data/grass.png", "GIF89a", "data/grass.png"},
        {"a mesh that is not JSON", "data/meshes/display/tree.json", "{\"model\": [", "tree.json"},
        {"a missing mesh", "data/meshes/display/tallWall.json", nullptr, "tallWall.json"},
        {"a missing shader stage", "data/shaders/conveyor-map.frag", nullptr,
         "data/shaders/conveyor-map.frag"},
    };
    const fs::path folder =
        fs::temp_directory_path() / ("kelmar-tarvik-data-" + std::to_string(std::random_device{}()));
    for (const Case& c : cases) {
        // Each case starts from a fresh folder, so one case's damage never reaches the next.
        fs::remove_all(folder);
        fs::create_directories(folder / "data");
        if (c.damaged) {
            for (const char* file : sceneFiles) {
                fs::create_directories((folder / file).parent_path());
                fs::copy_file(previous / file, folder / file);
            }
            fs::remove(folder / c.damaged);
            // A removed file is written back only when the case gives bytes; otherwise it stays
            // missing.
            if (c.bytes) std::ofstream(folder / c.damaged, std::ios::binary) << c.bytes;
        }
        // The scene opens its data by paths relative to the working directory.
        fs::current_path(folder);
        Tarvik scene;
        scene.onResize(1280, 720);
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        const bool ready = scene.init();
        // The scene is still stepped and drawn after the failed init, to show that it does not
        // crash.
        scene.prepare(0.02f);
        scene.render();
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        // The directory is restored before any ASSERT can leave the test, so later tests don't run
        // inside the temporary folder.
        fs::current_path(previous);

        EXPECT_FALSE(ready) << c.what;
        // One damaged file gives exactly one problem; no data gives sixteen.
        ASSERT_EQ(scene.problems.size(), c.damaged ? 1u : 16u) << c.what;
        EXPECT_NE(scene.problems[c.damaged ? 0 : 5].find(c.says), std::string::npos)
            << c.what << ": " << scene.problems[0];
        for (const std::string& line : scene.problems)
            EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    }
    fs::remove_all(folder);
}

} // namespace
