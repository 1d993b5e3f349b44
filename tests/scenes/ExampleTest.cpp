// The car-dodging game without a GPU: the shipped pictures and meshes, a cars file each test
// writes, a scripted keyboard and fixed time steps.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "Example.h"
#include "InputManager.h"

namespace {

namespace fs = std::filesystem;

// Waves far in the future: no car comes unless a test puts one on the road.
const char* const quietCars = R"({"cars": [], "patterns": [[{"x": 0, "speed": 5, "time": 1000}]]})";

class CarGame : public testing::Test {
protected:
    static fs::path folder;
    fs::path previous;
    std::set<InputKey> held;
    std::unique_ptr<Example> game;

    // "data/" links to every entry of the project's data tree but the cars file, which the
    // tests write.
    static void SetUpTestSuite() {
        folder = fs::temp_directory_path() / ("kelmar-example-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "data");
        for (const auto& entry : fs::directory_iterator(fs::path(KELMAR_SOURCE_DIR) / "data"))
            if (entry.path().filename() != "cars.json")
                fs::create_symlink(entry.path(), folder / "data" / entry.path().filename());
    }
    static void TearDownTestSuite() { fs::remove_all(folder); }

    void SetUp() override {
        previous = fs::current_path();
        fs::current_path(folder);
        inputManager.keyDown = [this](InputKey k) { return held.count(k) > 0; };
    }
    void TearDown() override {
        game.reset();
        inputManager.keyDown = nullptr;
        fs::current_path(previous);
    }

    static void writeCars(const std::string& text) { std::ofstream("data/cars.json") << text; }
    bool start(const std::string& cars) {
        writeCars(cars);
        game = std::make_unique<Example>();
        game->onResize(1280, 720);
        return game->init();
    }
    void frames(int n, float dt = 0.05f) {
        for (int i = 0; i < n; ++i)
            game->prepare(dt);
    }
    void tap(InputKey key) {
        held.insert(key);
        frames(1);
        held.erase(key);
    }
    // Space on the title screen, once the second since the last start has passed.
    void startPlaying() {
        frames(25);
        tap(InputKey::Space);
        ASSERT_TRUE(game->playing);
    }
    // Past the protected first two seconds after a start or a hit.
    void waitOutProtection() {
        while (game->hitTimer < 2)
            frames(1);
    }
    // A car standing still across the truck, where the spinning bar sweeps.
    void carOnTheBar(int slot, float x = 0) {
        Example::Car& car = game->cars[slot];
        car.active = true;
        car.speed = 0;
        car.x() = x;
        car.y() = game->player.y();
    }
    static std::string text(const ObjectText& t) { return t.text ? t.text : ""; }
};
fs::path CarGame::folder;

TEST_F(CarGame, TitleScreenRunsOnAWaveDrawnInTheFirstFrame) {
    ASSERT_TRUE(start(R"({"cars": [{"x": 1, "speed": 8, "time": 3}],
                          "patterns": [[{"x": -7.5, "speed": 9, "time": 0}, {"x": 7.5, "speed": 9, "time": 2}]]})"));
    EXPECT_FALSE(game->playing);
    EXPECT_EQ(text(game->modeText), "NORMAL");
    EXPECT_EQ(game->lives, 0);
    EXPECT_TRUE(game->carQueue.empty());
    frames(1);
    ASSERT_EQ(game->carQueue.size(), 2u);
    EXPECT_FLOAT_EQ(game->carQueue[0].time, 3);
    EXPECT_FLOAT_EQ(game->carQueue[1].time, 5);
    EXPECT_FLOAT_EQ(game->carQueue[1].x, 7.5f);
    // No slowed start and no hits on the title screen: the clock runs at full speed.
    EXPECT_FLOAT_EQ(game->clock, 0.05f);
    frames(64); // clock 3.25: the first car of the wave is on the road
    EXPECT_EQ(game->carQueue.size(), 1u);
    EXPECT_TRUE(game->cars[0].active);
}

TEST_F(CarGame, SpaceStartsTheScriptWithASlowedProtectedStart) {
    ASSERT_TRUE(start(R"({"cars": [{"x": 1, "speed": 8, "time": 3}, {"x": 2, "speed": 8, "time": 80}],
                          "patterns": [[{"x": 0, "speed": 5, "time": 1000}]]})"));
    frames(10);
    tap(InputKey::Space); // too early: less than a second since the scene started
    EXPECT_FALSE(game->playing);
    startPlaying();
    ASSERT_EQ(game->carQueue.size(), 2u);
    EXPECT_FLOAT_EQ(game->carQueue[0].x, 1);
    // The clock starts at 0 and the start's own frame runs at a twentieth of its step (hitTimer
    // 0.05), the next at a tenth: the game speeds up over a second, and two seconds count no hit.
    EXPECT_FLOAT_EQ(game->clock, 0.05f * 0.05f);
    frames(1);
    EXPECT_FLOAT_EQ(game->clock, 0.05f * 0.05f + 0.05f * 0.1f);
    carOnTheBar(5);
    frames(30);
    EXPECT_FALSE(game->gameOver);
    waitOutProtection();
    frames(2);
    EXPECT_TRUE(game->gameOver);
}

TEST_F(CarGame, RandomModeStartsAtSeventyAndDropsEarlierEntries) {
    ASSERT_TRUE(start(R"({"cars": [{"x": 1, "speed": 8, "time": 69}, {"x": 2, "speed": 8, "time": 70},
                                   {"x": 3, "speed": 8, "time": 10}, {"x": 4, "speed": 8, "time": 75}],
                          "patterns": [[{"x": 0, "speed": 5, "time": 1000}]]})"));
    frames(25);
    tap(InputKey::F2);
    EXPECT_EQ(text(game->modeText), "RANDOM");
    EXPECT_EQ(text(game->randomModeText), "PRESS F2 FOR NORMAL MODE");
    EXPECT_FALSE(game->playing);
    startPlaying();
    EXPECT_NEAR(game->clock, 70, 0.01f);
    ASSERT_EQ(game->carQueue.size(), 2u);
    EXPECT_FLOAT_EQ(game->carQueue[0].x, 2);
    EXPECT_FLOAT_EQ(game->carQueue[1].x, 4);
    waitOutProtection(); // the slowed start also slows the second a key waits for
    tap(InputKey::F2);   // while playing, the change restarts the game in NORMAL mode
    EXPECT_EQ(text(game->modeText), "NORMAL");
    EXPECT_NEAR(game->clock, 0, 0.01f);
}

TEST_F(CarGame, EasyModeGivesThreeLivesAndTheFourthHitEndsTheGame) {
    ASSERT_TRUE(start(quietCars));
    frames(25);
    tap(InputKey::F1);
    EXPECT_EQ(text(game->livesModeText), "PRESS F1 FOR HARD MODE");
    EXPECT_EQ(game->lives, 0);
    startPlaying();
    EXPECT_EQ(game->lives, 3);
    carOnTheBar(0);
    for (int expected : {2, 1, 0}) {
        waitOutProtection();
        frames(1);
        EXPECT_EQ(game->lives, expected);
        EXPECT_FLOAT_EQ(game->hitTimer, 0.05f) << "the hit starts the protection again";
        EXPECT_FALSE(game->gameOver);
    }
    waitOutProtection();
    frames(1);
    EXPECT_TRUE(game->gameOver);
    // From then on nothing moves until Space starts a new game.
    float clock = game->clock, points = game->points;
    frames(40);
    EXPECT_EQ(game->clock, clock);
    EXPECT_EQ(game->points, points);
    tap(InputKey::Space);
    EXPECT_FALSE(game->gameOver);
    EXPECT_EQ(game->lives, 3);
}

TEST_F(CarGame, TwoCarsOnTheBarInOneFrameCostOneLife) {
    ASSERT_TRUE(start(quietCars));
    frames(25);
    tap(InputKey::F1);
    startPlaying();
    waitOutProtection();
    carOnTheBar(0, -1);
    carOnTheBar(1, 1);
    frames(1);
    EXPECT_EQ(game->lives, 2);
}

TEST_F(CarGame, PointsGrowWithTheLaneAndDistanceDoesNot) {
    ASSERT_TRUE(start(quietCars));
    startPlaying();
    waitOutProtection();
    struct Lane {
        float x;
        float pointsPerSecond;
    };
    for (Lane lane : {Lane{0, 45}, Lane{3, 30}, Lane{6, 15}, Lane{-6, 15}, Lane{-1.05f, 30}}) {
        SCOPED_TRACE(lane.x);
        game->player.x() = lane.x;
        float points = game->points, distance = game->distance;
        frames(20);
        EXPECT_NEAR(game->points - points, lane.pointsPerSecond, 1e-2);
        EXPECT_NEAR(game->distance - distance, 15, 1e-2);
        EXPECT_FLOAT_EQ(game->multiplier, lane.pointsPerSecond / 15);
        EXPECT_EQ(text(game->multiplierText), "x" + std::to_string(int(lane.pointsPerSecond / 15)));
    }
}

TEST_F(CarGame, RoadAndGrassJumpBackBy400AfterFourHundredUnits) {
    ASSERT_TRUE(start(quietCars));
    startPlaying();
    waitOutProtection();
    float trackY = game->raceTrack.y(), distance = game->distance;
    float scroll = game->roadScroll;
    while (game->roadScroll >= scroll) {
        scroll = game->roadScroll;
        frames(1);
        ASSERT_LT(game->distance, 500);
    }
    float moved = game->distance - distance;
    EXPECT_NEAR(game->distance, 400, 0.8f); // 200 to 600 at 15 per second
    EXPECT_NEAR(game->raceTrack.y(), trackY - moved + 400, 1e-2);
    EXPECT_NEAR(game->background.y(), 50 - game->distance + 400, 1e-2);
}

TEST_F(CarGame, ScriptedCarEntersWhenTheClockPassesItsTimeAndLeavesAtTheBottom) {
    ASSERT_TRUE(start(R"({"cars": [{"x": 4.5, "speed": 10, "time": 5}],
                          "patterns": [[{"x": 0, "speed": 5, "time": 1000}]]})"));
    startPlaying();
    game->player.x() = -9; // out of the car's way
    // Placed in the first frame that begins with the clock past 5.
    while (!(game->clock > 5)) {
        frames(1);
        EXPECT_FALSE(game->cars[0].active);
    }
    frames(1);
    ASSERT_TRUE(game->cars[0].active);
    EXPECT_FLOAT_EQ(game->cars[0].x(), 4.5f);
    EXPECT_FLOAT_EQ(game->cars[0].y(), 16.5f - 10 * 0.05f);
    EXPECT_TRUE(game->carQueue.empty());
    frames(67); // 33.5 units down: y below -16.5
    EXPECT_FALSE(game->cars[0].active);
}

TEST_F(CarGame, DueCarWaitsWhileEverySlotIsOnTheRoad) {
    ASSERT_TRUE(start(R"({"cars": [{"x": 4.5, "speed": 10, "time": 0.5}],
                          "patterns": [[{"x": 0, "speed": 5, "time": 1000}]]})"));
    startPlaying();
    for (Example::Car& car : game->cars) {
        car.active = true;
        car.speed = 0;
        car.x() = 100;
    }
    frames(40); // the clock passes 0.5 with every slot taken: the frames go on
    EXPECT_GT(game->clock, 0.5f);
    EXPECT_EQ(game->carQueue.size(), 1u);
    for (Example::Car& car : game->cars)
        car.speed = 1000;
    frames(1); // the cars leave the road after this frame's placing
    EXPECT_EQ(game->carQueue.size(), 1u);
    frames(1);
    EXPECT_TRUE(game->carQueue.empty());
    EXPECT_FLOAT_EQ(game->cars[0].x(), 4.5f);
}

TEST_F(CarGame, BrokenCarsFilesAreRefusedWithOneLineNamingTheMember) {
    struct Case {
        const char* file; // nullptr: no cars file at all
        const char* says;
    };
    const Case cases[] = {
        {nullptr, "data/cars.json: cannot be opened"},
        {"{\"cars\": [", "data/cars.json: is not valid JSON"},
        {"[1, 2]", "data/cars.json: is not a JSON object"},
        {R"({"cars": []})", "data/cars.json: has no \"patterns\""},
        {R"({"patterns": []})", "data/cars.json: \"patterns\" holds no wave"},
        {R"({"patterns": {}})", "data/cars.json: \"patterns\" is not an array"},
        {R"({"patterns": [[{"x": 1, "time": 2}]]})", "data/cars.json: \"patterns\"[0][0] has no \"speed\""},
        {R"({"patterns": [[], 3]})", "data/cars.json: \"patterns\"[1] is not an array"},
        {R"({"cars": [{"x": "left", "speed": 1, "time": 2}], "patterns": [[]]})",
         "data/cars.json: \"cars\"[0] has a \"x\" that is not a number"},
        {R"({"cars": {"x": 1}, "patterns": [[]]})", "data/cars.json: \"cars\" is not an array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        fs::remove("data/cars.json");
        if (c.file) writeCars(c.file);
        game = std::make_unique<Example>();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(game->init());
        std::string printed = testing::internal::GetCapturedStderr();
        ASSERT_EQ(game->problems.size(), 1u);
        EXPECT_EQ(game->problems[0].rfind(c.says, 0), 0u) << game->problems[0];
        EXPECT_EQ(game->problems[0].find('\n'), std::string::npos);
        EXPECT_NE(printed.find(game->problems[0]), std::string::npos);
        frames(3); // no wave to draw: the title screen waits without one
    }
}

TEST_F(CarGame, MissingPictureOrShaderStopsTheStartNamingEachFile) {
    const fs::path data = fs::path(KELMAR_SOURCE_DIR) / "data";
    fs::remove("data/title.png");
    fs::remove("data/shaders");
    fs::remove("data/cam");
    testing::internal::CaptureStderr();
    bool started = start(quietCars);
    testing::internal::GetCapturedStderr();
    fs::create_symlink(data / "title.png", "data/title.png");
    fs::create_symlink(data / "shaders", "data/shaders");
    fs::create_symlink(data / "cam", "data/cam");
    EXPECT_FALSE(started);
    const std::vector<std::string> expected = {
        "Image \"data/title.png\": cannot be opened",
        "data/shaders/basic-fixed.vert: cannot be opened",
        "data/shaders/basic-fixed.frag: cannot be opened",
        "data/shaders/gameover-fixed.vert: cannot be opened",
        "data/shaders/gameover-fixed.frag: cannot be opened",
        // Reported, though the game would start without it: nothing plays the script.
        "data/cam/camversion1: camera script: it cannot be opened",
    };
    EXPECT_EQ(game->problems, expected);
}

TEST_F(CarGame, FileBrokenBetweenGamesLeavesTheLastGoodCarsInPlay) {
    ASSERT_TRUE(start(R"({"cars": [{"x": 1, "speed": 8, "time": 3}],
                          "patterns": [[{"x": 0, "speed": 5, "time": 1000}]]})"));
    writeCars("{");
    testing::internal::CaptureStderr();
    startPlaying();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(game->problems.size(), 1u);
    ASSERT_EQ(game->patterns.size(), 1u);
    frames(1);
    EXPECT_FALSE(game->carQueue.empty());
}

} // namespace
