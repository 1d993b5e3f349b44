// Flat objects: outline points in world coordinates and moves crossing an outline.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "FlatObject.h"

namespace {

const char* outlineFile = "tests/scenes/fixtures/ringAndPost.json";

// init sets the position from its first three arguments and puts scale back to 1 and the anchor to
// 0. The yaw added before it (orientation w no longer 1), previousX and the outline pointer all
// survive.
TEST(FlatObject, InitResetsScaleAndAnchorButKeepsTheRest) {
    FlatCollideMesh outline;
    FlatObject o;
    o.setScale(3, 3, 3);
    o.setAnchor(1, 1, 1);
    o.addYaw(90);
    o.previousX = 4;
    o.setCollideMesh(&outline);
    o.init(1, 2, 3, nullptr, nullptr);
    EXPECT_EQ(o.position(), vec3f(1, 2, 3));
    EXPECT_EQ(o.scale(), vec3f(1, 1, 1));
    EXPECT_EQ(o.getAnchor(), vec3f(0, 0, 0));
    EXPECT_NE(o.orientation().w, 1.0f);
    EXPECT_EQ(o.previousX, 4);
    EXPECT_EQ(o.collideMesh, &outline);
}

TEST(FlatObject, LocalPointsAreScaledTurnedAboutTheAnchorAndPlaced) {
    FlatObject o(10, 0, 0, nullptr, nullptr);
    o.setScale(2, 4, 1);
    o.setAnchor(0.5f, 0.5f, 0);
    // Position (10, 0), scale (2, 4), anchor (0.5, 0.5): the local point's offset from the anchor
    // is scaled, turned anticlockwise by the angle, then added to the position. For (0, 0) at -90
    // degrees the offset (-0.5, -0.5) scales to (-1, -2), turns to (-2, 1) and lands at (8, 1).
    struct Case {
        float lx, ly, degrees, x, y;
    } cases[] = {
        {0.5f, 1, 90, 8, 0},    {1, 0.5f, 90, 10, 1}, {1, 0.5f, 0, 11, 0},
        {0.5f, 1, 180, 10, -2}, {0, 0, -90, 8, 1},
    };
    for (const Case& c : cases) {
        float x, y;
        o.findAbsolutePoint(&x, &y, c.lx, c.ly, c.degrees);
        EXPECT_NEAR(x, c.x, 1e-5) << c.lx << "," << c.ly << " at " << c.degrees;
        EXPECT_NEAR(y, c.y, 1e-5) << c.lx << "," << c.ly << " at " << c.degrees;
    }

    // The anchor maps to the position exactly, whatever the angle and scale.
    o.position() = vec3f(0.1f, -7.3f, 0);
    // An x scale of 1e6, a negative y scale and an angle of 1e5 degrees still give a zero offset
    // at the anchor, so exact equality holds.
    o.setScale(1e6f, -3, 1);
    for (float degrees : {0.0f, 33.0f, 1e5f}) {
        float x, y;
        o.findAbsolutePoint(&x, &y, 0.5f, 0.5f, degrees);
        EXPECT_EQ(x, 0.1f);
        EXPECT_EQ(y, -7.3f);
    }
}

// The six-argument form gives the offset (0, 1) here: (50, 61) from the current position (50, 60),
// and (1, 3) from (1, 2), where the object stood when prepare ran. Moving the object without a new
// prepare leaves the previous point behind.
TEST(FlatObject, PreviousPointsUseThePositionOfTheLastPrepare) {
    FlatObject o(1, 2, 0, nullptr, nullptr);
    o.prepare();
    o.position() = vec3f(50, 60, 0);
    float x, y, px, py;
    o.findAbsolutePoint(&x, &y, 1, 0, 1, 0);
    o.findPreviousAbsolutePoint(&px, &py, 1, 0, 1, 0);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 61);
    EXPECT_EQ(px, 1);
    EXPECT_EQ(py, 3);
}

// The fixture outline, a circle of radius 1 at the origin and a post from (3, -1) to (3, 1),
// scaled by 2 and placed at (10, 5): a circle of radius 2 at (10, 5) and at angle 0 a post
// from (16, 3) to (16, 7); turned by 90 degrees the post runs from (8, 11) to (12, 11).
TEST(FlatObject, MovesThroughTheOutline) {
    FlatCollideMesh outline;
    ASSERT_TRUE(outline.load(outlineFile)) << outline.lastError;
    FlatObject o(10, 5, 0, nullptr, nullptr);
    o.setScale(2, 2, 1);
    o.setCollideMesh(&outline);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float x1, y1, x2, y2, degrees;
        bool hit;
    } cases[] = {
        {"ends inside the circle", 5, 5, 9.5f, 5, 0, true},
        {"crosses the circle horizontally", 5, 5, 13, 5, 0, true},
        {"crosses it from right to left", 13, 5, 5, 5, 0, true},
        {"crosses it vertically", 10.5f, 0, 10.5f, 10, 0, true},
        {"crosses it diagonally", 7, 2, 13, 8, 0, true},
        {"passes beside it", 7, 8, 9, 10, 0, false},
        {"starts inside and leaves", 10.5f, 5, 13, 5.5f, 0, false},
        {"stops short of the circle", 5, 5, 7.9f, 5, 0, false},
        {"crosses the post", 15, 5, 17, 5.2f, 0, true},
        {"crosses the post backwards", 17, 5, 15, 5, 0, true},
        {"stops on the post", 14, 5, 16, 5, 0, false},
        {"passes through the post's end", 14, 9, 18, 5, 0, false},
        {"passes above the post", 15, 8, 17, 8, 0, false},
        {"crosses the turned post", 10, 10, 10, 12, 90, true},
        {"misses where the post stood before the turn", 15, 5, 17, 5.2f, 90, false},
        {"not a number", nan, 5, 17, 5, 0, false},
    };
    // A move hits only by entering: ending inside or crossing the circle, or crossing the post
    // strictly between its ends. Starting inside, stopping at x = 7.9 short of the edge at 8,
    // stopping on the post, passing exactly through its end (16, 7) and a NaN start all miss.
    for (const Case& c : cases)
        EXPECT_EQ(o.pointThroughCollideMesh(c.x1, c.y1, c.x2, c.y2, c.degrees), c.hit) << c.what;

    // The radius scales by the smaller of x and y.
    o.setScale(2, 0.5f, 1);
    // With scale (2, 0.5) the radius is 1 × 0.5, so the circle's left edge is at 9.5: stopping at
    // 9.4 misses and reaching 9.6 enters.
    EXPECT_FALSE(o.pointThroughCollideMesh(5, 5, 9.4f, 5, 0));
    EXPECT_TRUE(o.pointThroughCollideMesh(5, 5, 9.6f, 5, 0));

    // With no outline set, a move straight through the position gives false, and so does
    // centerThroughCollideMesh called on this object with o.
    FlatObject bare(10, 5, 0, nullptr, nullptr);
    EXPECT_FALSE(bare.pointThroughCollideMesh(5, 5, 10, 5, 0)) << "no outline, nothing to cross";
    EXPECT_FALSE(bare.centerThroughCollideMesh(o));
}

TEST(FlatObject, SegmentPairsMeetOnlyStrictlyInside) {
    FlatObject o;
    struct Case {
        const char* what;
        vec2f a, b, p, q;
        bool hit;
    } cases[] = {
        {"crossing", {0, 0}, {4, 4}, {0, 4}, {4, 0}, true},
        {"sharing an end point", {0, 0}, {2, 2}, {2, 2}, {4, 0}, false},
        {"parallel", {0, 0}, {4, 4}, {0, 1}, {4, 5}, false},
        {"collinear and overlapping", {0, 0}, {4, 4}, {1, 1}, {5, 5}, false},
        {"first vertical, crossing", {2, -1}, {2, 3}, {0, 0}, {4, 2}, true},
        {"first vertical, beside", {5, -1}, {5, 3}, {0, 0}, {4, 2}, false},
        {"second vertical, crossing", {0, 0}, {4, 2}, {2, -1}, {2, 3}, true},
        {"second vertical, touching its end", {0, 0}, {4, 2}, {2, 1}, {2, 3}, false},
        {"both vertical", {2, 0}, {2, 4}, {2, 1}, {2, 3}, false},
    };
    // Only a crossing strictly inside both segments counts: a shared end point, a touch at an end,
    // parallel and collinear overlapping segments all give false.
    for (const Case& c : cases) {
        const vec2f d = c.b - c.a;
        LineEquation line(0, 0);
        // A vertical first segment has no slope, so only a non-vertical one gets its line equation
        // from its direction and end b; vertical cases pass the line as constructed.
        if (d.x != 0) line.getEquationFromVectorAndPoint(d, c.b);
        EXPECT_EQ(o.segmentsIntersectFromS1(c.a, c.b, c.p, c.q, d, line), c.hit) << c.what;
    }
}

TEST(FlatObject, SegmentsThroughACircle) {
    FlatObject o;
    // Unit circle at the origin: the slanted hit runs along y = x + 0.1, about 0.07 from the
    // centre, and the slanted miss along y = x + 2, about 1.41 away.
    const vec2f centre(0, 0);
    struct Case {
        const char* what;
        vec2f a, b;
        bool hit;
    } cases[] = {
        {"vertical through", {0.5f, -2}, {0.5f, 2}, true},
        {"vertical ending before the centre", {0.5f, -2}, {0.5f, -0.5f}, false},
        {"horizontal through", {-2, 0.5f}, {2, 0.5f}, true},
        {"horizontal beside", {-2, 1.5f}, {2, 1.5f}, false},
        {"slanted through", {-2, -1.9f}, {2, 2.1f}, true},
        {"slanted beside", {-2, 0}, {0, 2}, false},
    };
    for (const Case& c : cases) {
        const vec2f d = c.b - c.a;
        LineEquation line(0, 0);
        if (d.x != 0) line.getEquationFromVectorAndPoint(d, c.b);
        EXPECT_EQ(o.segmentThroughCircle(c.a, c.b, line, centre, 1.0f, 0), c.hit) << c.what;
    }
}

} // namespace
