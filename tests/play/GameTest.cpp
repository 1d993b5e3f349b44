// The whole game without a GPU: a fixture level, a scripted keyboard and a fixed time step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <fstream>
#include <set>
#include <sstream>
#include <type_traits>
#include <vector>

#include "GameFolder.h"
#include "InputManager.h"
#include "Kelmar.h"
#include "TrailCamera.h"

namespace {

namespace fs = std::filesystem;

constexpr float dt = 0.02f;

class Game : public testing::Test {
protected:
    static fs::path folder;
    fs::path previous;
    std::set<InputKey> held;
    std::unique_ptr<Kelmar> game;

    static void SetUpTestSuite() {
        folder = makeGameFolder("play", fs::path(KELMAR_SOURCE_DIR) / "tests/play/fixtures/Kelmar");
    }
    static void TearDownTestSuite() { fs::remove_all(folder); }

    void SetUp() override {
        previous = fs::current_path();
        fs::current_path(folder);
        inputManager.keyDown = [this](InputKey k) { return held.count(k) > 0; };
        game = std::make_unique<Kelmar>();
        game->onResize(1280, 720);
        ASSERT_TRUE(game->init());
        for (const LevelProblem& p : game->levelReport.problems)
            ADD_FAILURE() << LevelReport::format(p);
    }
    void TearDown() override {
        game.reset();
        inputManager.keyDown = nullptr;
        fs::current_path(previous);
    }

    void frames(int n, float step = dt) {
        for (int i = 0; i < n; ++i)
            game->prepare(step);
    }
    // One frame with the key down, then it is released.
    void tap(InputKey key) {
        held.insert(key);
        frames(1);
        held.erase(key);
    }
    // Turns the swimmer (the next frame's stroke uses the heading left by this one).
    void face(float yawDegrees, float pitchDegrees) {
        game->steering = vec2f(-yawDegrees / 150.0f, pitchDegrees);
        frames(1);
    }
    Kelmar::Swimmer& swimmer() { return game->swimmer; }
    vec3f& position() { return game->swimmer.position; }
};
fs::path Game::folder;

TEST_F(Game, StartsInTheFirstRoomWithTheHelpShownAndNoKey) {
    EXPECT_EQ(position(), vec3f(25, 25, -5));
    EXPECT_EQ(swimmer().previousPosition, vec3f(35, 35, -5));
    EXPECT_EQ(swimmer().yaw, 0);
    EXPECT_EQ(swimmer().charge, 0);
    EXPECT_EQ(game->helpTimer, 0);
    EXPECT_EQ(game->helpDuration, 10);
    EXPECT_FALSE(swimmer().redKey || swimmer().greenKey || swimmer().blueKey || swimmer().goldKey);
    EXPECT_EQ(game->currentRoom, &game->rooms[0]);
    EXPECT_EQ(game->currentCameraPath, nullptr);
    const int seeds[9] = {100, 200, 300, 400, 500, 600, 700, 800, 40};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(game->rooms[i].seed, seeds[i]);
    EXPECT_EQ(game->viewWidth / game->viewHeight, 1280.0f / 720.0f);
}

TEST_F(Game, TheFirstFrameCameraSits5BehindAnd2Above) {
    frames(1);
    game->render();
    // The start-up view (from (15, 0, 0) towards (0, 0, -10)) turned towards the facing (-y):
    // the right angle between them leaves 36 degrees after the first frame.
    vec3f startView(-15, 0, -10);
    startView.normalize();
    vec3f view = smoothForward(startView, vec3f(0, -1, 0));
    vec3f expected = position() - view * 5 + vec3f(0, 0, 2);
    EXPECT_NEAR(game->cameraEye.x, expected.x, 1e-4);
    EXPECT_NEAR(game->cameraEye.y, expected.y, 1e-4);
    EXPECT_NEAR(game->cameraEye.z, expected.z, 1e-4);
    EXPECT_NEAR(std::acos(vec3f::dotProduct(view, vec3f(0, -1, 0))) / 0.017453292f, 36, 1e-2);
    EXPECT_EQ(game->trail.size(), 1u);
}

TEST_F(Game, AStrokeChargesWhileHeldAndGlidesOnAfterTheRelease) {
    held.insert(InputKey::Space);
    frames(30);
    // 10 per second for 0.6 s; the swimmer moved along its facing (-y) at charge units per second.
    EXPECT_NEAR(swimmer().charge, 6, 1e-4);
    EXPECT_NEAR(position().y, 25 - dt * 0.2f * 465, 1e-3);
    EXPECT_EQ(position().x, 25);
    EXPECT_EQ(position().z, -5);

    held.clear();
    frames(1);
    EXPECT_EQ(swimmer().charge, 0);
    EXPECT_NEAR(swimmer().speed, 5.8f, 1e-4);
    EXPECT_EQ(swimmer().strokeDirection, vec3f(0, -1, 0));
    frames(40);
    EXPECT_EQ(swimmer().speed, 0);
    EXPECT_NEAR(position().y, 25 - dt * 0.2f * 465 - dt * (180 - 0.2f * 465), 1e-3);

    // The charge stops at 12, after 1.2 s.
    position() = vec3f(60, 90, -5);
    held.insert(InputKey::Space);
    frames(70);
    EXPECT_EQ(swimmer().charge, 12);
}

TEST_F(Game, ArrowsTurnAndPitchAt150DegreesPerSecond) {
    held = {InputKey::Right};
    frames(50);
    EXPECT_NEAR(game->steering.x, 1, 1e-4);
    EXPECT_NEAR(swimmer().yaw, 210, 1e-2);

    held = {InputKey::Up};
    frames(10);
    EXPECT_NEAR(swimmer().pitch, 30, 1e-3);

    // Both together: each axis at 0.707.
    vec2f before = game->steering;
    held = {InputKey::Up, InputKey::Right};
    frames(1);
    EXPECT_NEAR(game->steering.x - before.x, dt * 0.707f, 1e-6);
    EXPECT_NEAR(game->steering.y - before.y, dt * 0.707f * 150, 1e-4);
}

TEST_F(Game, AtTheSurfaceThePitchLevelsOut) {
    position().z = 0;
    game->steering.y = 30;
    frames(9);
    EXPECT_GT(swimmer().pitch, 0);
    frames(1);
    EXPECT_EQ(swimmer().pitch, 0);

    // Nose up beyond 180 swings to the mirrored nose-down angle first.
    game->steering.y = 300;
    frames(1, 0.012f);
    EXPECT_NEAR(swimmer().pitch, 61.8f, 1e-3);
}

TEST_F(Game, TheSwimmerIsKeptInsideTheRoomAndBelowTheSurface) {
    position() = vec3f(-5, 150, 3);
    frames(1);
    EXPECT_EQ(position(), vec3f(1, 99, 0));
}

TEST_F(Game, AMoveIntoAWallStopsAtTheSwimmersRadiusAndSlidesAlongIt) {
    // The wall spans x 40 to 42 and y 10 to 30.
    position() = vec3f(35, 20, -5);
    face(90, 0);
    held = {InputKey::Space};
    frames(50);
    EXPECT_NEAR(position().x, 39.2f, 1e-4);
    EXPECT_EQ(position().y, 20);

    held.clear();
    frames(80);
    position() = vec3f(37, 20, -5);
    face(45, 0);
    held = {InputKey::Space};
    frames(50);
    // 5.1 units along the diagonal: the face is reached after 2.2 in x, y goes on.
    EXPECT_NEAR(position().x, 39.2f, 1e-4);
    EXPECT_NEAR(position().y, 20 - 5.1f * 0.70710678f, 1e-2);
}

TEST_F(Game, TheSwimmerCannotLeaveTheWaterVolume) {
    // The room's water reaches down to z = -40; the swimmer's centre stays 0.8 above it.
    position() = vec3f(50, 50, -38);
    face(0, 90);
    held = {InputKey::Space};
    frames(50);
    EXPECT_NEAR(position().z, -39.2f, 1e-4);
}

TEST_F(Game, ACollectibleIsTakenOnceAndRunsItsTree) {
    // Its tree flips the red key, so a second run would take it away again.
    position() = vec3f(30, 60, -5);
    frames(1);
    EXPECT_TRUE(game->rooms[0].collectibles[0].taken);
    EXPECT_TRUE(swimmer().redKey);
    frames(3);
    position() = vec3f(30, 70, -5);
    frames(1);
    position() = vec3f(30, 60, -5);
    frames(1);
    EXPECT_TRUE(swimmer().redKey);
}

TEST_F(Game, ATriggerFiresOnEnteringItsBoxOnly) {
    // Its tree flips the green key; its box spans y 47 to 53. Starting inside does not count
    // as entering.
    position() = vec3f(20, 50, -5);
    frames(2);
    EXPECT_FALSE(swimmer().greenKey);
    auto glideIn = [&] {
        position() = vec3f(20, 53.1f, -5);
        swimmer().strokeDirection = vec3f(0, -1, 0);
        swimmer().speed = 10;
        frames(1);
        ASSERT_LT(position().y, 53);
    };
    position() = vec3f(20, 40, -5);
    frames(1);
    glideIn();
    EXPECT_TRUE(swimmer().greenKey);
    frames(5);
    EXPECT_TRUE(swimmer().greenKey);
    position() = vec3f(20, 40, -5);
    frames(1);
    glideIn();
    EXPECT_FALSE(swimmer().greenKey);
}

TEST_F(Game, ALeverPullRunsItsMechanismThenItsTree) {
    Kelmar::Room& room = game->rooms[0];
    Kelmar::Mechanism& pull = room.levers[0].mechanism;
    position() = vec3f(70, 70, -5);
    held = {InputKey::LeftControl};
    frames(1);
    EXPECT_TRUE(pull.moving);
    EXPECT_FALSE(swimmer().blueKey);
    // Held on: one press, one pull.
    frames(25);
    EXPECT_FALSE(pull.moving);
    EXPECT_TRUE(pull.end);
    EXPECT_TRUE(swimmer().blueKey);
    EXPECT_NEAR(room.staticObjects[1].position().z, -3, 1e-5);
    frames(5);
    EXPECT_FALSE(pull.moving);

    // Outside the lever's box a press does nothing.
    held.clear();
    frames(1);
    position() = vec3f(50, 50, -5);
    tap(InputKey::LeftControl);
    EXPECT_FALSE(pull.moving);
}

TEST_F(Game, ADoorPassageFadesOutThenMovesTheSwimmerAndItsTrail) {
    game->render();
    position() = vec3f(25, 10, -5);
    frames(1);
    game->render();
    Kelmar::Room& start = game->rooms[0];
    ASSERT_TRUE(start.transitioning);
    EXPECT_EQ(start.transitionTime, 0);
    const float clock = game->clock;
    const vec3f offset = game->rooms[0].seaweeds[0].offset;

    float faded = 0;
    while (game->currentRoom == &start && faded < 2) {
        frames(1);
        faded += dt;
        if (game->currentRoom == &start) {
            EXPECT_EQ(position(), vec3f(25, 10, -5));
            EXPECT_EQ(game->clock, clock);
        }
    }
    EXPECT_GT(faded, 0.7f - 1e-4f);
    EXPECT_LT(faded, 0.7f + dt + 1e-4f);
    EXPECT_FALSE(game->rooms[0].seaweeds[0].offset == offset);
    EXPECT_EQ(game->currentRoom, &game->rooms[1]);
    EXPECT_EQ(position(), vec3f(30, 30, -5));
    EXPECT_TRUE(start.entryTransition);
    EXPECT_FALSE(start.transitioning);
    // The trail moved with the swimmer: its newest sample is where the swimmer now is.
    ASSERT_FALSE(game->trail.empty());
    EXPECT_EQ(game->trail.back().second.position, vec3f(30, 30, -5));

    // The new room fades in while the game goes on.
    EXPECT_TRUE(game->rooms[1].entryTransition);
    frames(36);
    EXPECT_FALSE(game->rooms[1].entryTransition);
    EXPECT_GT(game->clock, clock);
}

TEST_F(Game, F4ReloadsTheLevelAndKeepsTheKeys) {
    swimmer().redKey = true;
    position() = vec3f(50, 50, -5);
    game->currentCameraPath = &game->rooms[0].cameraPaths.at(0);
    tap(InputKey::F4);
    // Back at (0, 0, -5); the same frame's bounds step lifts x and y to 1.
    EXPECT_EQ(position(), vec3f(1, 1, -5));
    EXPECT_TRUE(swimmer().redKey);
    EXPECT_EQ(game->currentRoom, &game->rooms[0]);
    EXPECT_EQ(game->currentCameraPath, nullptr);
    EXPECT_EQ(game->clock, dt);
}

TEST_F(Game, F1ShowsTheHelpAgain) {
    frames(550);
    EXPECT_GE(game->helpTimer, game->helpDuration);
    tap(InputKey::F1);
    EXPECT_EQ(game->helpTimer, 0);
}

TEST_F(Game, ACameraPathStaysCurrentForItsDuration) {
    Kelmar::CameraPath& path = game->rooms[0].cameraPaths.at(0);
    game->currentCameraPath = &path;
    path.time = 0;
    frames(100);
    EXPECT_EQ(game->currentCameraPath, &path);
    frames(1);
    EXPECT_EQ(game->currentCameraPath, nullptr);
}

TEST_F(Game, TheCliffBorderRingsTheCurrentRoom) {
    // 21 (foot, crest) pairs: the corner, then 5 steps along each side; feet on the bounds at
    // the water line, crests at z = 20.
    auto checkRing = [&](const Kelmar::Room& r) {
        const std::vector<vec3f>& p = game->topBorderMesh.points;
        ASSERT_EQ(p.size(), 42u);
        EXPECT_EQ(game->topBorderMesh.indices.size(), 20u * 6);
        for (int pair = 0; pair < 21; ++pair) {
            SCOPED_TRACE(testing::Message() << "pair " << pair);
            const vec3f& foot = p[2 * pair];
            EXPECT_EQ(foot.z, 0);
            EXPECT_EQ(p[2 * pair + 1].z, 20);
            // The side a pair lies on: 1 to 5 left, 6 to 10 far, 11 to 15 right, 16 to 20 near.
            const int side = (pair - 1) / 5;
            const float onBound[4] = {foot.x, foot.y, foot.x, foot.y};
            const float bound[4] = {r.left, r.top, r.right, r.bottom};
            if (pair > 0) {
                EXPECT_EQ(onBound[side], bound[side]);
            }
        }
        // The ring closes where it started.
        EXPECT_NEAR(p[40].x, p[0].x, 1e-3);
        EXPECT_NEAR(p[40].y, p[0].y, 1e-3);
    };
    checkRing(game->rooms[0]);
    const std::vector<vec3f> first = game->topBorderMesh.points;

    position() = vec3f(25, 10, -5);
    frames(40);
    ASSERT_EQ(game->currentRoom, &game->rooms[1]);
    checkRing(game->rooms[1]);

    // Back in the first room the same outline returns.
    tap(InputKey::F4);
    EXPECT_EQ(game->topBorderMesh.points, first);
}

// The crests come from the room's seed through the project's generator, not the C library's
// rand(): the same numbers on Linux and Windows, whatever else drew random numbers before.
TEST_F(Game, TheCrestsOfASeedAreTheSameOnEveryPlatformAndEveryBuild) {
    const Kelmar::Room& room = game->rooms[0];
    ASSERT_EQ(room.seed, 100);
    ASSERT_EQ(room.left, 0);
    ASSERT_EQ(room.top, 100);
    // Seed 100 draws 365, 1216, 5415, 16704, 24504, 11254: the five left crests lean in by the
    // first five modulo 5000, hundredths; the first far crest by the sixth's, less 25 units.
    const std::vector<vec3f>& p = game->topBorderMesh.points;
    const float leftCrests[5] = {3.65f, 12.16f, 4.15f, 17.04f, 45.04f};
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(p[2 * (i + 1) + 1].x, leftCrests[i]) << "left crest " << i;
    EXPECT_FLOAT_EQ(p[2 * 6 + 1].y, 100 - 12.46f);

    const std::vector<vec3f> first = p;
    std::srand(12345);
    for (int i = 0; i < 7; ++i)
        (void)std::rand();
    game->buildTopBorderMesh();
    EXPECT_EQ(game->topBorderMesh.points, first);
}

TEST_F(Game, ABrokenLevelPickedUpByF4IsReportedAndTheGameGoesOn) {
    const std::string level = "data/Kelmar/level.json";
    std::stringstream good;
    good << std::ifstream(level).rdbuf();
    std::ofstream(level) << "{\"level\": {\"rooms\": [";
    tap(InputKey::F4);
    std::ofstream(level) << good.str();

    ASSERT_FALSE(game->levelReport.empty());
    EXPECT_EQ(game->levelReport.problems[0].file, level);
    ASSERT_NE(game->currentRoom, nullptr);
    frames(10);
    game->render();

    tap(InputKey::F4);
    EXPECT_TRUE(game->levelReport.empty());
    EXPECT_EQ(game->roomsByName.size(), 2u);
}

// Two games in one process share only the code trees' coroutine lists: the game's rules make
// them static, so one queued by a game runs in the next frame stepped, whichever game steps it,
// and starting a game clears them. Everything else is each game's own: stepped and drawn in
// turn, each follows the course it follows alone. One starts at the lever, pulls it and pitches
// down while charging a stroke; the other turns; so their camera ups, rooms' mechanisms and keys
// differ from the first frame on.
static_assert(std::is_same_v<decltype(&Kelmar::CodeTree::coroutines), std::vector<Kelmar::CodeTree> (*)[2]>,
              "the coroutine lists are static: if they become each game's own, say so above");
TEST_F(Game, TwoGamesSteppedInTurnFollowTheirOwnCourse) {
    struct Pose {
        vec3f position, eye, handle;
        float yaw, pitch;
        bool pulling, blueKey;
    };
    const std::set<InputKey> scripts[2] = {{InputKey::Up, InputKey::Space, InputKey::LeftControl},
                                           {InputKey::Right, InputKey::Space}};
    auto start = [](int script) {
        auto g = std::make_unique<Kelmar>();
        g->onResize(1280, 720);
        EXPECT_TRUE(g->init());
        if (script == 0) g->swimmer.position = vec3f(70, 70, -5); // in the lever's box
        return g;
    };
    auto frame = [&](Kelmar& g, int script, int i, std::vector<Pose>& trace) {
        held = i < 25 ? scripts[script] : std::set<InputKey>{};
        g.prepare(dt);
        g.render();
        const Kelmar::Room& room = g.rooms[0];
        trace.push_back({g.swimmer.position, g.cameraEye, room.staticObjects[1].transform.position,
                         g.swimmer.yaw, g.swimmer.pitch, room.levers[0].mechanism.moving, g.swimmer.blueKey});
    };
    constexpr int frameCount = 60;
    std::vector<Pose> alone[2], together[2];
    for (int s = 0; s < 2; ++s) {
        auto g = start(s);
        for (int i = 0; i < frameCount; ++i)
            frame(*g, s, i, alone[s]);
    }
    std::unique_ptr<Kelmar> games[2] = {start(0), start(1)};
    for (int i = 0; i < frameCount; ++i)
        for (int s = 0; s < 2; ++s)
            frame(*games[s], s, i, together[s]);

    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < frameCount; ++i) {
            SCOPED_TRACE(testing::Message() << "game " << s << " frame " << i);
            EXPECT_EQ(together[s][i].position, alone[s][i].position);
            EXPECT_EQ(together[s][i].eye, alone[s][i].eye);
            EXPECT_EQ(together[s][i].handle, alone[s][i].handle);
            EXPECT_EQ(together[s][i].yaw, alone[s][i].yaw);
            EXPECT_EQ(together[s][i].pitch, alone[s][i].pitch);
            EXPECT_EQ(together[s][i].pulling, alone[s][i].pulling);
            EXPECT_EQ(together[s][i].blueKey, alone[s][i].blueKey);
        }
    // The scripts did move and turn the two swimmers apart, and only the first pulled its lever:
    // its handle rose and its tree gave it the blue key.
    EXPECT_NE(alone[0].back().pitch, alone[1].back().pitch);
    EXPECT_NE(alone[0].back().yaw, alone[1].back().yaw);
    EXPECT_TRUE(together[0].front().pulling);
    EXPECT_TRUE(together[0].back().blueKey);
    EXPECT_NEAR(together[0].back().handle.z, -3, 1e-5);
    EXPECT_FALSE(together[1].back().blueKey);
    EXPECT_EQ(together[1].back().handle.z, -5);
    EXPECT_TRUE(games[0]->rooms[0].levers[0].mechanism.end);
    EXPECT_FALSE(games[1]->rooms[0].levers[0].mechanism.end);
}

} // namespace

namespace {

// Any window shape: the scene's projection follows the window's aspect, and the 16:9 overlay
// board keeps square board units, centred, with the whole board on screen.
TEST_F(Game, AnyWindowShapeKeepsThePicturesProportions) {
    struct Case {
        int width, height;
    };
    const Case cases[] = {{1280, 720}, {1920, 1080}, {2560, 720}, {720, 1280}, {1000, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        game->onResize(c.width, c.height);
        EXPECT_EQ(game->viewWidth / game->viewHeight, static_cast<float>(c.width) / c.height);
        const float* p = game->hudWorld.getProjMat();
        // Pixels per board unit, across and up.
        EXPECT_NEAR(p[0] * c.width / 2, p[5] * c.height / 2, 1e-3);
        // The board's centre at the window's centre, its corners on screen.
        EXPECT_NEAR(p[0] * 10 + p[12], 0, 1e-5);
        EXPECT_NEAR(p[5] * 5.625f + p[13], 0, 1e-5);
        EXPECT_LE(p[0] * 20 + p[12], 1 + 1e-5);
        EXPECT_LE(p[5] * 11.25f + p[13], 1 + 1e-5);
    }
    // At 16:9 the board fills the window exactly, as it always did.
    game->onResize(1280, 720);
    EXPECT_FLOAT_EQ(game->hudWorld.getProjMat()[0], 2 / 20.0f);
    EXPECT_FLOAT_EQ(game->hudWorld.getProjMat()[12], -1.0f);

    // A minimised window (no area) changes nothing.
    game->onResize(0, 0);
    EXPECT_EQ(game->viewWidth, 1280);
    EXPECT_EQ(game->viewHeight, 720);
}

} // namespace
