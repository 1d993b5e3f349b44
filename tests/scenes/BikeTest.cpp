// The bike: direction from the keys, a fixed speed, and the rectangle it stays in.
#include <gtest/gtest.h>

#include <set>

#include "Bike.h"
#include "InputManager.h"

namespace {

// Points the global key source at held for each test and clears it in TearDown, since the lambda
// captures this fixture.
class BikeKeys : public testing::Test {
protected:
    std::set<InputKey> held;
    ObjectApp object;
    Bike bike;
    void SetUp() override {
        inputManager.keyDown = [this](InputKey k) { return held.count(k) > 0; };
        bike.object = &object;
    }
    void TearDown() override { inputManager.keyDown = nullptr; }
    // Keys are set, then polled, then the bike updates, so update sees this step's keys.
    void step(std::set<InputKey> keys, float dt) {
        held = keys;
        inputManager.pollAll();
        bike.update(dt);
    }
};

TEST_F(BikeKeys, DirectionFollowsTheKeys) {
    using K = InputKey;
    struct Case {
        const char* what;
        std::set<InputKey> keys;
        vec2f direction;
    } cases[] = {
        {"none", {}, {0, 0}},
        {"right", {K::Right}, {1, 0}},
        {"left", {K::Left}, {-1, 0}},
        {"down", {K::Down}, {0, -1}},
        {"up and left, full length", {K::Up, K::Left}, {-1, 1}},
        {"down and right, full length", {K::Down, K::Right}, {1, -1}},
        {"down and left, shortened", {K::Down, K::Left}, {-0.707f, -0.707f}},
    };
    // Each case starts at (0, 0, 5): at 10.4 units a second for 0.1 s the bike moves 1.04 along
    // its direction, so up and left ends at (-1.04, 1.04), and z stays 5.
    for (const Case& c : cases) {
        object.position() = vec3f(0, 0, 5);
        step(c.keys, 0.1f);
        EXPECT_EQ(bike.direction.x, c.direction.x) << c.what;
        EXPECT_EQ(bike.direction.y, c.direction.y) << c.what;
        EXPECT_EQ(bike.speed, 10.4f);
        EXPECT_NEAR(object.x(), 1.04f * c.direction.x, 1e-6) << c.what;
        EXPECT_NEAR(object.y(), 1.04f * c.direction.y, 1e-6) << c.what;
        EXPECT_EQ(object.z(), 5);
    }
}

TEST_F(BikeKeys, StaysInsideTheRectangle) {
    using K = InputKey;
    struct Case {
        vec3f from;
        std::set<InputKey> keys;
        float x, y;
    } cases[] = {
        {{8, 0, 0}, {K::Right}, 9, 0},    {{-8, 0, 0}, {K::Left}, -9, 0}, {{0, 13, 0}, {K::Up}, 0, 14},
        {{0, -13, 0}, {K::Down}, 0, -14}, {{30, -30, 0}, {}, 9, -14},
    };
    // Half a second at 10.4 moves 5.2, so from x 8 the bike would reach 13.2 and is held at 9; the
    // rectangle is x in -9..9 and y in -14..14, and a start outside it is clamped even with no key
    // held.
    for (const Case& c : cases) {
        object.position() = c.from;
        step(c.keys, 0.5f);
        EXPECT_EQ(object.x(), c.x);
        EXPECT_EQ(object.y(), c.y);
    }
}

TEST_F(BikeKeys, WithoutAnObjectOnlyTheDirectionChanges) {
    // With no object the update still runs, and only the direction is checked.
    bike.object = nullptr;
    step({InputKey::Right}, 0.5f);
    EXPECT_EQ(bike.direction.x, 1);
}

} // namespace
