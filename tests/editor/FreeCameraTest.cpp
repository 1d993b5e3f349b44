#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "FreeCamera.h"
#include "World.h"

namespace {

void expectNear(const vec3f& got, const vec3f& want, float tolerance, const std::string& label) {
    EXPECT_NEAR(got.x, want.x, tolerance) << label;
    EXPECT_NEAR(got.y, want.y, tolerance) << label;
    EXPECT_NEAR(got.z, want.z, tolerance) << label;
}

float dot(const vec3f& a, const vec3f& b) {
    return vec3f::dotProduct(a, b);
}

// Half a second of each control from a camera facing -y (yaw 0) or +x (yaw 90): 15 units a
// second along the view, its right or z, four times that when fast, never faster on a diagonal.
TEST(FreeCamera, MovesAlongTheViewItsRightAndUp) {
    struct Case {
        const char* label;
        float yaw, pitch;
        float forward, strafe, rise;
        bool fast;
        vec3f moved;
    };
    const float s = 7.5f, d = 7.5f / std::sqrt(2.0f);
    const Case cases[] = {
        {"nothing", 0, 0, 0, 0, 0, false, {0, 0, 0}},
        {"forward facing -y", 0, 0, 1, 0, 0, false, {0, -s, 0}},
        {"back facing -y", 0, 0, -1, 0, 0, false, {0, s, 0}},
        {"right facing -y is -x", 0, 0, 0, 1, 0, false, {-s, 0, 0}},
        {"left facing +x is +y", 90, 0, 0, -1, 0, false, {0, s, 0}},
        {"forward facing +x", 90, 0, 1, 0, 0, false, {s, 0, 0}},
        {"rise", 0, 0, 0, 0, 1, false, {0, 0, s}},
        {"fall, whatever the pitch", 0, 45, 0, 0, -1, false, {0, 0, -s}},
        {"fast", 0, 0, 1, 0, 0, true, {0, -4 * s, 0}},
        {"forward looking 45 down goes down", 0, 45, 1, 0, 0, false, {0, -d, -d}},
        {"right ignores the pitch", 90, 60, 0, 1, 0, false, {0, -s, 0}},
        {"forward and right: not faster", 0, 0, 1, 1, 0, false, {-d, -d, 0}},
        {"beyond 1 counts as 1", 0, 0, 3, 0, 0, false, {0, -s, 0}},
    };
    for (const Case& c : cases) {
        FreeCamera camera;
        camera.position = vec3f(50, 50, -10);
        camera.yaw = c.yaw;
        camera.pitch = c.pitch;
        camera.update(0.5f, c.forward, c.strafe, c.rise, vec2f(), c.fast);
        expectNear(camera.position - vec3f(50, 50, -10), c.moved, 1e-4f, c.label);
    }

    FreeCamera camera;
    for (float dt : {0.0f, -1.0f, NAN, INFINITY}) {
        camera.update(dt, 1, 1, 1, vec2f(), true);
        expectNear(camera.position, vec3f(), 0, "a time step of " + std::to_string(dt));
    }
}

// A mouse move right turns the view right, up looks up; the pitch stops short of the poles and
// the yaw wraps around. The look comes before the move in the same frame.
TEST(FreeCamera, LooksWithTheMouse) {
    struct Case {
        const char* label;
        float yaw, pitch;
        vec2f delta;
        float wantYaw, wantPitch;
    };
    const Case cases[] = {
        {"right 40 pixels", 0, 0, {40, 0}, 350, 0},
        {"left 40 pixels", 350, 0, {-40, 0}, 0, 0},
        {"up 40 pixels looks 10 up", 0, 0, {0, 40}, 0, -10},
        {"far up stops short of the zenith", 0, 0, {0, 1000}, 0, -FreeCamera::pitchLimit},
        {"far down stops short of the nadir", 0, 30, {0, -1000}, 0, FreeCamera::pitchLimit},
        {"a whole turn and a bit", 10, 0, {-1480, 0}, 20, 0},
        {"not a number: no turn", 10, 5, {NAN, -INFINITY}, 10, 5},
    };
    for (const Case& c : cases) {
        FreeCamera camera;
        camera.yaw = c.yaw;
        camera.pitch = c.pitch;
        const vec3f rightBefore = camera.right();
        camera.look(c.delta);
        EXPECT_NEAR(camera.yaw, c.wantYaw, 1e-3f) << c.label;
        EXPECT_NEAR(camera.pitch, c.wantPitch, 1e-3f) << c.label;
        EXPECT_GE(camera.yaw, 0) << c.label;
        EXPECT_LT(camera.yaw, 360) << c.label;
        if (c.delta.x > 0) {
            EXPECT_GT(dot(camera.forward(), rightBefore), 0) << c.label << ": turned right";
        }
        if (c.delta.y > 0) {
            EXPECT_GT(camera.forward().z, 0) << c.label << ": looks up";
        }
    }

    FreeCamera camera;
    camera.update(1, 1, 0, 0, vec2f(-360, 0), false); // a quarter turn left, then forward
    expectNear(camera.position, vec3f(15, 0, 0), 1e-3f, "moved along the new view");
}

// Placed from the game camera's eye and target, the camera stands at the eye and looks at the
// target, within the pitch limit; its three vectors are square, and World::lookAt from them
// gives back its forward and up.
TEST(FreeCamera, StartsFromAViewAndFeedsLookAt) {
    struct Case {
        const char* label;
        vec3f eye, target;
        vec3f wantForward; // before normalising
    };
    const Case cases[] = {
        {"level along +y", {10, 10, -5}, {10, 20, -5}, {0, 1, 0}},
        {"down and to -x", {0, 0, 0}, {-3, 0, -3}, {-1, 0, -1}},
        {"up a little to +x +y", {5, 5, -20}, {6, 7, -19}, {1, 2, 1}},
        {"straight down: the limit",
         {0, 0, 0},
         {0, 0, -1},
         {0, -std::cos(89 * 0.017453292f), -std::sin(89 * 0.017453292f)}},
    };
    for (const Case& c : cases) {
        FreeCamera camera;
        camera.placeFrom(c.eye, c.target);
        vec3f want = c.wantForward;
        want.normalize();
        expectNear(camera.eye(), c.eye, 0, c.label);
        expectNear(camera.forward(), want, 1e-5f, c.label);
        expectNear(camera.target() - camera.eye(), want, 1e-5f, c.label);
        EXPECT_NEAR(dot(camera.forward(), camera.up()), 0, 1e-6f) << c.label;
        EXPECT_NEAR(dot(camera.forward(), camera.right()), 0, 1e-6f) << c.label;
        EXPECT_NEAR(dot(camera.up(), camera.right()), 0, 1e-6f) << c.label;
        EXPECT_GT(camera.up().z, 0) << c.label;

        World world;
        const vec3f e = camera.eye(), t = camera.target(), u = camera.up();
        world.lookAt(e.x, e.y, e.z, t.x, t.y, t.z, u.x, u.y, u.z);
        expectNear(world.getForward(), camera.forward(), 1e-5f, std::string(c.label) + " through lookAt");
        expectNear(world.getUp(), camera.up(), 1e-5f, std::string(c.label) + " through lookAt");
    }

    FreeCamera camera;
    camera.yaw = 123;
    camera.pitch = 4;
    camera.placeFrom(vec3f(1, 2, 3), vec3f(1, 2, 3));
    EXPECT_EQ(camera.yaw, 123) << "a target at the eye keeps the angles";
    EXPECT_EQ(camera.pitch, 4);
    camera.placeFrom(vec3f(1, 2, 3), vec3f(1, 2, 9));
    EXPECT_EQ(camera.yaw, 123) << "straight up keeps the yaw";
    EXPECT_EQ(camera.pitch, -FreeCamera::pitchLimit);
}

} // namespace
