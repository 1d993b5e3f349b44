#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "CursorRay.h"
#include "World.h"

namespace {

constexpr float width = 1280, height = 720;

struct View {
    const char* label;
    vec3f eye, target, up;
    bool orthographic;
};

// The game's projection (90 degrees high, the window's shape, 0.2 to 1000), or a box 40 x 22.5
// units wide for the orthographic views.
World makeWorld(const View& v) {
    World world;
    world.loadIdentityModelView();
    world.loadIdentityProjection();
    if (v.orthographic)
        world.orthographicProjection(-20, 20, -11.25f, 11.25f, 0.2f, 1000);
    else
        world.perspectiveProjection(90, width / height, 0.2f, 1000);
    world.lookAt(v.eye.x, v.eye.y, v.eye.z, v.target.x, v.target.y, v.target.z, v.up.x, v.up.y, v.up.z);
    return world;
}

const View views[] = {
    {"level, facing -y", {25, 25, -5}, {25, 24, -5}, {0, 0, 1}, false},
    {"down onto the floor", {50, 40, -2}, {52, 45, -30}, {0, 0, 1}, false},
    {"up at the surface, tilted", {10, 80, -60}, {12, 81, -10}, {1, 0, 1}, false},
    {"orthographic from above", {50, 50, 10}, {50, 51, -100}, {0, 0, 1}, true},
};

// A world point where World's matrices put it in the window: projection x model-view, then the
// viewport of glViewport(0, 0, width, height).
vec2f project(const World& world, const vec3f& p) {
    float clip[4];
    for (int r = 0; r < 4; ++r) {
        float eyeSpace[4];
        for (int k = 0; k < 4; ++k)
            eyeSpace[k] = world.modelView[k] * p.x + world.modelView[4 + k] * p.y +
                          world.modelView[8 + k] * p.z + world.modelView[12 + k];
        clip[r] = world.projection[r] * eyeSpace[0] + world.projection[4 + r] * eyeSpace[1] +
                  world.projection[8 + r] * eyeSpace[2] + world.projection[12 + r] * eyeSpace[3];
    }
    return vec2f((clip[0] / clip[3] + 1) / 2 * width, (clip[1] / clip[3] + 1) / 2 * height);
}

float distanceToRay(const vec3f& p, const vec3f& origin, const vec3f& direction) {
    const vec3f to = p - origin;
    const vec3f across = to - direction * vec3f::dotProduct(to, direction);
    return std::sqrt(across.sqrLength());
}

float degreesBetween(const vec3f& a, const vec3f& b) {
    return std::acos(std::clamp(vec3f::dotProduct(a, b), -1.0f, 1.0f)) / 0.017453292f;
}

// The view's centre looks along the camera's forward, from the near plane; the middle of the
// top edge is half the field of view (45 degrees) above it and the middle of the left edge
// atan(16/9 tan 45) to the side.
TEST(CursorRay, TheCentreLooksForwardAndTheEdgesSpanTheFieldOfView) {
    for (const View& v : views) {
        const World world = makeWorld(v);
        vec3f forward = world.getForward();
        forward.normalize();
        vec3f origin, direction;
        ASSERT_TRUE(cursorRay(world, vec2f(width / 2, height / 2), width, height, origin, direction))
            << v.label;
        EXPECT_NEAR(std::sqrt(direction.sqrLength()), 1, 1e-6f) << v.label;
        EXPECT_LT(degreesBetween(direction, forward), 0.01f) << v.label;
        EXPECT_LT(std::sqrt((origin - (v.eye + forward * 0.2f)).sqrLength()), 1e-4f)
            << v.label << ": on the near plane";
        if (v.orthographic) continue;

        vec3f up = world.getUp();
        ASSERT_TRUE(cursorRay(world, vec2f(width / 2, height), width, height, origin, direction));
        EXPECT_NEAR(degreesBetween(direction, forward), 45, 0.01f) << v.label;
        EXPECT_GT(vec3f::dotProduct(direction, up), 0) << v.label << ": the top edge is up";
        ASSERT_TRUE(cursorRay(world, vec2f(0, height / 2), width, height, origin, direction));
        EXPECT_NEAR(degreesBetween(direction, forward), std::atan(16.0f / 9) / 0.017453292f, 0.01f)
            << v.label;
        vec3f right = vec3f::crossProduct(forward, up);
        EXPECT_LT(vec3f::dotProduct(direction, right), 0) << v.label << ": the left edge is left";
    }
}

// Points in front of the camera, near and far, inside the view and a little outside it,
// projected with World's own matrices: the ray through the pixel they land on passes through
// them.
TEST(CursorRay, ThePixelOfAProjectedPointLeadsBackToIt) {
    const vec3f offsets[] = {{0, 0, 0}, {3, -2, 1}, {-6, 4, -3}, {0.5f, 0.5f, 7}};
    const float distances[] = {1, 10, 90, 400};
    for (const View& v : views) {
        const World world = makeWorld(v);
        vec3f forward = world.getForward();
        forward.normalize();
        for (float distance : distances)
            for (const vec3f& offset : offsets) {
                const vec3f point = v.eye + forward * distance + offset * (distance * 0.05f);
                const vec2f pixel = project(world, point);
                vec3f origin, direction;
                ASSERT_TRUE(cursorRay(world, pixel, width, height, origin, direction));
                EXPECT_LT(distanceToRay(point, origin, direction), 1e-4f * distance + 1e-4f)
                    << v.label << ", " << distance << " ahead, pixel " << pixel.x << " " << pixel.y;
                EXPECT_GT(vec3f::dotProduct(point - origin, direction), 0) << v.label << ": ahead of the ray";
            }
    }
}

TEST(CursorRay, NoRayWithoutAnInverseOrAView) {
    World collapsed = makeWorld(views[0]);
    collapsed.loadIdentityProjection();
    collapsed.projection[0] = 0; // x squashed flat
    World eyeAtTarget = makeWorld(views[0]);
    eyeAtTarget.lookAt(1, 2, 3, 1, 2, 3, 0, 0, 1);
    struct Case {
        const char* label;
        const World& world;
        vec2f pixel;
        float w, h;
    };
    const World good = makeWorld(views[0]);
    const Case cases[] = {
        {"a flat projection", collapsed, {640, 360}, width, height},
        {"an eye at its target", eyeAtTarget, {640, 360}, width, height},
        {"no width", good, {640, 360}, 0, height},
        {"negative height", good, {640, 360}, width, -720},
        {"a pixel not a number", good, {NAN, 360}, width, height},
    };
    for (const Case& c : cases) {
        vec3f origin(7, 7, 7), direction(8, 8, 8);
        EXPECT_FALSE(cursorRay(c.world, c.pixel, c.w, c.h, origin, direction)) << c.label;
        EXPECT_EQ(origin.x, 7) << c.label << ": untouched";
        EXPECT_EQ(direction.x, 8) << c.label << ": untouched";
    }
}

// The windows count the cursor's y upwards with 2 in the bottom row and height + 1 in the top
// one; the ray wants the centres of the drawing's pixels.
TEST(CursorRay, TheCursorIsTheCentreOfItsPixel) {
    struct Case {
        vec2f mouse, pixel;
    };
    const Case cases[] = {
        {{0, 2}, {0.5f, 0.5f}},
        {{1279, 721}, {1279.5f, 719.5f}},
        {{640, 361}, {640.5f, 359.5f}},
    };
    for (const Case& c : cases) {
        const vec2f p = cursorPixel(c.mouse);
        EXPECT_EQ(p.x, c.pixel.x) << c.mouse.x << " " << c.mouse.y;
        EXPECT_EQ(p.y, c.pixel.y) << c.mouse.x << " " << c.mouse.y;
    }
}

} // namespace
