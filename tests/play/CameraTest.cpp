// The trailing camera's maths: facing, turning towards it, the lagging trail, camera paths.
#include <gtest/gtest.h>

#include <cmath>

#include "TrailCamera.h"

namespace {

float degreesBetween(vec3f a, vec3f b) {
    a.normalize();
    b.normalize();
    float d = vec3f::dotProduct(a, b);
    d = d > 1 ? 1 : (d < -1 ? -1 : d);
    return std::acos(d) / 0.017453292f;
}

void expectNear(const vec3f& a, const vec3f& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(TrailCamera, FacingAndUpFollowYawAndPitch) {
    struct {
        float yaw, pitch;
        vec3f facing, up;
    } cases[] = {
        {0, 0, vec3f(0, -1, 0), vec3f(0, 0, 1)},
        {90, 0, vec3f(1, 0, 0), vec3f(0, 0, 1)},
        {210, 0, vec3f(-0.5f, 0.8660254f, 0), vec3f(0, 0, 1)},
        {0, 90, vec3f(0, 0, -1), vec3f(0, -1, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << " pitch " << c.pitch);
        expectNear(swimmerFacing(c.yaw, c.pitch), c.facing);
        expectNear(swimmerUp(c.yaw, c.pitch), c.up);
    }
}

TEST(TrailCamera, ForwardTurnsByATenthAndTheExcessOver45AtOnce) {
    vec3f last(1, 0, 0);
    // A right angle: 9 degrees plus the 45 over 45, leaving 45 - 90 / 10 = 36.
    vec3f turned = smoothForward(last, vec3f(0, 1, 0));
    EXPECT_NEAR(degreesBetween(turned, vec3f(0, 1, 0)), 36.0f, 1e-2f);

    // Smaller differences shrink a little every frame and never overshoot.
    vec3f facing(std::cos(0.5f), std::sin(0.5f), 0);
    vec3f d = last;
    float previous = degreesBetween(d, facing);
    for (int frame = 0; frame < 20; ++frame) {
        d = smoothForward(d, facing);
        d.normalize();
        float now = degreesBetween(d, facing);
        EXPECT_LT(now, previous);
        EXPECT_LT(degreesBetween(last, d), degreesBetween(last, facing) + 1e-3f);
        previous = now;
    }

    // Below a tenth of a degree the facing is taken as it is.
    vec3f close(std::cos(0.001f), std::sin(0.001f), 0);
    EXPECT_EQ(smoothForward(last, close), close);
}

TEST(TrailCamera, UpTurnsByAFifth) {
    vec3f up = smoothUp(vec3f(0, 0, 1), vec3f(0, 1, 0));
    // A fifth of 90 plus the 45 over 45: 63 degrees turned, 27 left.
    EXPECT_NEAR(degreesBetween(up, vec3f(0, 1, 0)), 27.0f, 1e-2f);
    EXPECT_NEAR(std::sqrt(up.sqrLength()), 1.0f, 1e-5f);
    EXPECT_EQ(smoothUp(vec3f(0, 0, 1), vec3f(0, 0, 1)), vec3f(0, 0, 1));
}

TEST(TrailCamera, TheCameraFollowsWhereTheSwimmerWasAThirdOfASecondAgo) {
    using Trail = std::list<std::pair<float, Kelmar::SwimmerTransform>>;
    auto sample = [](float t, float x) {
        return std::make_pair(t, Kelmar::SwimmerTransform{vec3f(x, 0, 0), vec3f(0, 0, 1)});
    };

    Trail one = {sample(0, 7)};
    expectNear(trailBase(one, vec3f(7, 0, 0)), vec3f(7, 0, 0));

    // Samples every 0.1 s at x = 10 t: the base is at t = 0.5 - 0.33, and the samples older
    // than the one before it are dropped.
    Trail trail;
    for (int i = 0; i <= 5; ++i)
        trail.push_back(sample(0.1f * i, 1.0f * i));
    vec3f base = trailBase(trail, vec3f(5, 0, 0));
    EXPECT_NEAR(base.x, 1.7f, 1e-4f);
    EXPECT_NEAR(trail.front().first, 0.1f, 1e-6f);

    // A clock set back by a reset: the older samples have larger times and no lag applies.
    Trail afterReset = {sample(3, 1), sample(3.1f, 2), sample(0, 9)};
    expectNear(trailBase(afterReset, vec3f(9, 0, 0)), vec3f(9, 0, 0));
    EXPECT_EQ(afterReset.size(), 3u);
}

TEST(TrailCamera, CameraPathsInterpolateBetweenWaypoints) {
    Kelmar::CameraPath path;
    path.duration = 2;
    auto waypoint = [](float x, float ratio) {
        Kelmar::CameraWaypoint w;
        w.eye = vec3f(x, 0, 0);
        w.target = vec3f(x, 1, 0);
        w.timeRatio = ratio;
        return w;
    };
    path.waypoints = {waypoint(0, 0.2f), waypoint(10, 0.5f), waypoint(30, 1)};
    struct {
        float time;
        bool playing;
        float eyeX;
    } cases[] = {
        {0.1f, true, 0},  // before the first ratio: waypoint 0
        {0.7f, true, 5},  // halfway from 0.2 to 0.5
        {1.0f, true, 10}, // exactly on waypoint 1: segment 1 -> 2 at its start
        {1.5f, true, 20}, // halfway from 0.5 to 1
        {2.0f, false, 0}, // no waypoint lies ahead: the trailing camera stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "time " << c.time);
        path.time = c.time;
        vec3f eye(-1, -1, -1), target, up;
        ASSERT_EQ(cameraPathPose(path, eye, target, up), c.playing);
        if (!c.playing) continue;
        EXPECT_NEAR(eye.x, c.eyeX, 1e-4f);
        EXPECT_NEAR(target.y, 1, 1e-6f);
        expectNear(up, vec3f(0, 0, 1));
    }
}

} // namespace
