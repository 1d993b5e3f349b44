/*
 * Tests keyframed object groups and the mechanisms that drive them. Hand-built groups check how a
 * time ratio picks and blends frames and how a child group is posed from its parent's current
 * pose. Groups loaded from level files check the resting extremity, `launchToggle` followed by
 * repeated `advance` calls, reversal partway through a run, and `toggle` snapping straight to the
 * other end. `near` compares positions with a tolerance, because quaternion rotation leaves small
 * rounding errors.
 */
#include "LevelFixture.h"

#include <cmath>

namespace {

// The angle is in degrees: the parent test below passes 90 for a quarter turn.
Quaternion aboutZ(float degrees) {
    return Quaternion::getQuaternionFromAxisAndAngle(vec3f(0, 0, 1), degrees);
}

::testing::AssertionResult near(const vec3f& a, const vec3f& b) {
    // Each axis may differ by up to 1e-4. On failure the message prints both vectors so the wrong
    // axis is visible.
    if (std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f && std::fabs(a.z - b.z) < 1e-4f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

// A group moving one object along three frames at ratios 0.2, 0.5 and 0.8.
struct ThreeFrames {
    // `group.transforms` keeps this member's address, so a `ThreeFrames` must stay where it was
    // built. A copy would still move the original object.
    Transform object;
    Kelmar::ObjectGroup group;
    ThreeFrames() {
        group.transforms = {&object};
        group.anchors = {vec3f(0, 0, 0)};
        group.relativeOrientations = {Quaternion()};
        group.framePositions = {vec3f(0, 0, 0), vec3f(10, 0, 0), vec3f(10, 20, 0)};
        group.frameOrientations = {Quaternion(), Quaternion(), Quaternion()};
        group.frameTimeRatios = {0.2f, 0.5f, 0.8f};
    }
};

} // namespace

// t = 0.35 is halfway between the ratios 0.2 and 0.5, so the position is halfway from (0,0,0) to
// (10,0,0), giving (5,0,0) plus the offset (1,2,3). Times before 0.2 hold the first frame. Times
// after 0.8, and NaN, hold the last frame.
TEST(Mechanism, InterpolatePicksAndBlendsFrames) {
    const struct {
        float t;
        vec3f position;
    } cases[] = {
        {-1.0f, vec3f(0, 0, 0)},  {0.1f, vec3f(0, 0, 0)},   {0.2f, vec3f(0, 0, 0)},
        {0.35f, vec3f(5, 0, 0)},  {0.5f, vec3f(10, 0, 0)},  {0.65f, vec3f(10, 10, 0)},
        {0.8f, vec3f(10, 20, 0)}, {2.0f, vec3f(10, 20, 0)}, {std::nanf(""), vec3f(10, 20, 0)},
    };
    for (const auto& c : cases) {
        ThreeFrames f;
        f.group.interpolate(c.t, vec3f(1, 2, 3), Quaternion());
        EXPECT_TRUE(near(f.object.position, c.position + vec3f(1, 2, 3))) << "t = " << c.t;
    }
    ThreeFrames f;
    // `true` poses the group at its last frame and `false` at its first, with no time value
    // involved.
    f.group.toExtremity(true, vec3f(), Quaternion());
    EXPECT_TRUE(near(f.object.position, vec3f(10, 20, 0)));
    f.group.toExtremity(false, vec3f(), Quaternion());
    EXPECT_TRUE(near(f.object.position, vec3f(0, 0, 0)));
}

// A child's frames are relative to its parent's current pose: turning the parent a quarter
// about z carries the child's pivot and its anchored object with it.
TEST(Mechanism, ChildGroupFollowsTheTurnedParent) {
    Transform parentObject, childObject;
    Kelmar::ObjectGroup child;
    child.transforms = {&childObject};
    child.anchors = {vec3f(1, 0, 0)};
    child.relativeOrientations = {Quaternion()};
    child.framePositions = {vec3f(5, 0, 0)};
    child.frameOrientations = {Quaternion()};
    child.frameTimeRatios = {0};
    Kelmar::ObjectGroup parent;
    parent.transforms = {&parentObject};
    parent.anchors = {vec3f(0, 0, 0)};
    parent.relativeOrientations = {Quaternion()};
    parent.framePositions = {vec3f(0, 0, 0), vec3f(0, 0, 0)};
    parent.frameOrientations = {Quaternion(), aboutZ(90)};
    parent.frameTimeRatios = {0, 1};
    parent.children = {&child};

    // At t = 0 the parent is unturned, so the child lands at 100 + 5 (pivot) + 1 (anchor) = 106 on
    // x. At t = 1 the quarter turn carries that (6,0,0) offset to (0,6,0). At t = 0.5 the 45° turn
    // splits 6 into 6·√½ on each axis.
    parent.interpolate(0, vec3f(100, 0, 0), Quaternion());
    EXPECT_TRUE(near(childObject.position, vec3f(106, 0, 0)));
    parent.interpolate(1, vec3f(100, 0, 0), Quaternion());
    EXPECT_TRUE(near(childObject.position, vec3f(100, 6, 0)));
    parent.interpolate(0.5f, vec3f(100, 0, 0), Quaternion());
    const float r = 6 * std::sqrt(0.5f);
    EXPECT_TRUE(near(childObject.position, vec3f(100 + r, r, 0)));
}

TEST(Mechanism, LoadedGroupsRestAtTheirExtremityAndAnimate) {
    LevelDir dir("logic");
    auto game = loadGame(dir.path("level.json"));
    Kelmar::Room& room = game->rooms[0];
    ASSERT_EQ(room.mechanismCount, 1u);
    Kelmar::Mechanism& m = room.mechanisms[0];
    const vec3f& gate = room.staticObjects[0].position();
    const vec3f& handle = room.staticObjects[1].position();
    // The "logic" fixture loads with `end` false, so both objects rest at the first frame.
    EXPECT_TRUE(near(gate, vec3f(11, 0, 0)));
    EXPECT_TRUE(near(handle, vec3f(12, 0, 0)));
    EXPECT_FALSE(m.end);

    m.launchToggle();
    EXPECT_TRUE(m.moving);
    // `advance` returns false while the run is still going. One second lifts the gate 5, half of
    // the z 10 reached at the far end.
    EXPECT_FALSE(m.advance(1.0f));
    EXPECT_TRUE(near(gate, vec3f(11, 0, 5)));
    EXPECT_TRUE(near(handle, vec3f(12, 0, 5)));

    // Launched again halfway, it turns back: the next frame continues from where it is.
    m.launchToggle();
    EXPECT_TRUE(m.moving);
    EXPECT_TRUE(m.end);
    // The elapsed time is kept, so the reversed run heads back from z 5 rather than restarting.
    EXPECT_FLOAT_EQ(m.time, 1.0f);
    EXPECT_FALSE(m.advance(0.5f));
    EXPECT_TRUE(near(gate, vec3f(11, 0, 2.5f)));
    // 0.6 s passes the start, so the run ends, the gate settles at 0 and `advance` returns true.
    EXPECT_TRUE(m.advance(0.6f));
    EXPECT_FALSE(m.moving);
    EXPECT_FALSE(m.end);
    EXPECT_TRUE(near(gate, vec3f(11, 0, 0)));

    // Snapping flips the extremity at once.
    m.toggle();
    EXPECT_TRUE(m.end);
    EXPECT_TRUE(near(gate, vec3f(11, 0, 10)));
}

TEST(Mechanism, ZeroDurationEndsInTheFirstFrame) {
    // A default-built mechanism has no duration, so its first step finishes the run and flips
    // `end`.
    Kelmar::Mechanism m;
    m.launchToggle();
    EXPECT_TRUE(m.advance(0.012f));
    EXPECT_TRUE(m.end);
    EXPECT_FALSE(m.moving);
}

// A mechanism loaded with "end" rests at its last frame and its first launch heads back.
TEST(Mechanism, EndTrueStartsAtTheLastFrame) {
    LevelDir dir;
    auto game = loadGame(oneRoomLevel(dir, R"(
        "staticObjects": [{"id": "lift", "x": 0, "y": 0, "z": 0, "model": "thing", "texture": "data/grass.png"}],
        "mechanisms": [{"id": "m", "end": true, "duration": 1, "objectGroups": [{
            "objects": [{"transformId": "lift"}],
            "frames": [{"x": 0, "y": 0, "z": 0, "timeRatio": 0}, {"x": 0, "y": 0, "z": 8, "timeRatio": 1}]}]}])"));
    ASSERT_TRUE(game->levelReport.empty()) << listProblems(game->levelReport);
    Kelmar::Mechanism& m = game->rooms[0].mechanisms[0];
    const vec3f& lift = game->rooms[0].staticObjects[0].position();
    EXPECT_TRUE(m.end);
    EXPECT_TRUE(near(lift, vec3f(0, 0, 8)));
    m.launchToggle();
    m.advance(0.25f);
    // With a duration of 1, a quarter second back from z 8 covers a quarter of the 8 units,
    // reaching z 6. The next full second overshoots and stops at 0.
    EXPECT_TRUE(near(lift, vec3f(0, 0, 6)));
    m.advance(1.0f);
    EXPECT_FALSE(m.end);
    EXPECT_TRUE(near(lift, vec3f(0, 0, 0)));
}
