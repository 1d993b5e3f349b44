/*
 * Checks the AABB queries, mostly on the default unit box, with each query's cases in a table run
 * in one loop so that a failure names its case. Outputs start at a sentinel, so a miss case can
 * check that the method left them unwritten. The queries covered are inclusive and exclusive
 * containment, clamping a point inside, a line's entry and exit, a segment's entry or exit value,
 * and pushing a moved point back out through the face it entered by.
 */
#include "AABB.h"
#include "CoreTestUtil.h"

namespace {
// The first test pins this box to (0, 0, 0)-(1, 1, 1), and every expected value built on it
// assumes that.
const AABB unit; // (0, 0, 0) to (1, 1, 1)
// No expected output in these tables equals 42, so finding 42 afterwards shows that nothing was
// written.
const float sentinel = 42.0f;
} // namespace

TEST(AABB, DefaultIsTheUnitBox) {
    EXPECT_EQ(unit.min, vec3f(0, 0, 0));
    EXPECT_EQ(unit.max, vec3f(1, 1, 1));
}

// A point on a face is inside for containsPoint but not for containsPointExclusive.
TEST(AABB, ContainmentWithAndWithoutFaces) {
    struct Case {
        vec3f p;
        bool inclusive, exclusive;
    } cases[] = {
        {vec3f(0.5f, 0.5f, 0.5f), true, true},
        {vec3f(1, 0.5f, 0.5f), true, false},
        {vec3f(0, 0, 0), true, false},
        {vec3f(0.5f, 0.5f, 1.01f), false, false},
        {vec3f(-0.1f, 0.5f, 0.5f), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unit.containsPoint(c.p), c.inclusive) << c.p;
        EXPECT_EQ(unit.containsPointExclusive(c.p), c.exclusive) << c.p;
    }
    // Here min.y is above max.y, so even the point halfway between the two corners is outside.
    const AABB inverted(vec3f(0, 1, 0), vec3f(1, 0, 1));
    EXPECT_FALSE(inverted.containsPoint(vec3f(0.5f, 0.5f, 0.5f)));
}

// Each coordinate is clamped on its own: (2, 0.5, -1) in the unit box gives x = 1 (max), y
// unchanged and z = 0 (min).
TEST(AABB, SlideInsideClampsEachAxis) {
    const AABB box(vec3f(-2, 0, 1), vec3f(2, 3, 4));
    struct Case {
        AABB box;
        vec3f in, out;
    } cases[] = {
        {unit, vec3f(2, 0.5f, -1), vec3f(1, 0.5f, 0)},
        {unit, vec3f(0.25f, 0.5f, 0.75f), vec3f(0.25f, 0.5f, 0.75f)},
        {unit, vec3f(-3, 5, 9), vec3f(0, 1, 1)},
        {box, vec3f(-2.5f, 1.5f, 4.25f), vec3f(-2, 1.5f, 4)},
        {box, vec3f(7, -1, 0), vec3f(2, 0, 1)},
    };
    for (const Case& c : cases) {
        vec3f p = c.in;
        c.box.slideInside(p);
        EXPECT_EQ(p, c.out) << "from " << c.in;
    }
}

// Entry is the last face crossing and exit is the first. A start inside gets an entry behind it.
// These are misses: grazing a face, edge or corner, a box lying only behind the start, and a zero
// direction. Diagonal case: the line meets y = 0 at step 0.5 and x = 0 at step 1, so entry is at
// (0, 0.5, 0.5). It meets y = 1 at step 1.5, before x = 1 at step 2, so exit is at (0.5, 1, 0.5).
TEST(AABB, LineCollidesFindsLastEntryAndFirstExit) {
    struct Case {
        const char* name;
        vec3f start, direction;
        bool hit;
        vec3f enter, leave;
    } cases[] = {
        {"along x through the centre", vec3f(-1, 0.5f, 0.5f), vec3f(1, 0, 0), true, vec3f(0, 0.5f, 0.5f),
         vec3f(1, 0.5f, 0.5f)},
        {"along -x", vec3f(3, 0.5f, 0.5f), vec3f(-2, 0, 0), true, vec3f(1, 0.5f, 0.5f), vec3f(0, 0.5f, 0.5f)},
        // Enters through y = 0 then x = 0, leaves through y = 1 before x = 1.
        {"diagonal", vec3f(-1, -0.5f, 0.5f), vec3f(1, 1, 0), true, vec3f(0, 0.5f, 0.5f),
         vec3f(0.5f, 1, 0.5f)},
        {"start inside steps back", vec3f(0.5f, 0.5f, 0.5f), vec3f(0, 0, 0.25f), true, vec3f(0.5f, 0.5f, 0),
         vec3f(0.5f, 0.5f, 1)},
        {"along the face y = max", vec3f(-1, 1, 0.5f), vec3f(1, 0, 0), false, {}, {}},
        {"along an edge", vec3f(-1, 1, 1), vec3f(1, 0, 0), false, {}, {}},
        {"through a corner only", vec3f(0, -1, 0.5f), vec3f(1, 1, 0), false, {}, {}},
        {"misses", vec3f(-1, 2, 0.5f), vec3f(1, 0, 0), false, {}, {}},
        {"box behind the start", vec3f(2, 0.5f, 0.5f), vec3f(1, 0, 0), false, {}, {}},
        {"zero direction outside", vec3f(2, 0.5f, 0.5f), vec3f(0, 0, 0), false, {}, {}},
        // A start strictly inside can never be stepped out by a zero direction: no collision, no hang.
        {"zero direction inside", vec3f(0.5f, 0.5f, 0.5f), vec3f(0, 0, 0), false, {}, {}},
        // Each step is lost in rounding, yet the line still crosses the box.
        {"direction lost in rounding", vec3f(0.5f, 0.5f, 0.5f), vec3f(1e-12f, 0, 0), true,
         vec3f(0, 0.5f, 0.5f), vec3f(1, 0.5f, 0.5f)},
    };
    for (const Case& c : cases) {
        vec3f enter(sentinel, sentinel, sentinel), leave = enter;
        ASSERT_EQ(unit.lineCollides(c.start, c.direction, enter, leave), c.hit) << c.name;
        if (c.hit) {
            EXPECT_TRUE(nearVec(enter, c.enter, 1e-6f)) << c.name;
            EXPECT_TRUE(nearVec(leave, c.leave, 1e-6f)) << c.name;
        } else {
            EXPECT_EQ(enter, vec3f(sentinel, sentinel, sentinel)) << c.name;
        }
    }
}

// The start (3, 0, 0) lies inside a box 2000 wide, and the directions go down to 1e-6. Entry must
// still land on the face behind the start (z = -1000 for +z) and exit on the face ahead, within
// 0.01.
TEST(AABB, LineCollidesWithATinyDirectionInALargeBox) {
    // Millions of whole steps back, and steps that stall once the coordinate grows.
    const AABB room(vec3f(-1000, -1000, -1000), vec3f(1000, 1000, 1000));
    for (vec3f direction : {vec3f(0, 0, 1e-4f), vec3f(0, 0, 1e-6f), vec3f(0, 0, -1e-6f)}) {
        vec3f enter, leave;
        ASSERT_TRUE(room.lineCollides(vec3f(3, 0, 0), direction, enter, leave)) << direction;
        const float near = direction.z > 0 ? -1000.0f : 1000.0f;
        EXPECT_TRUE(nearVec(enter, vec3f(3, 0, near), 1e-2f)) << direction;
        EXPECT_TRUE(nearVec(leave, vec3f(3, 0, -near), 1e-2f)) << direction;
    }
}

// The value is negative when from is inside. It is still written when the segment ends short of
// the box or exactly on its near face. Only a missed or grazing line, or a segment of zero length,
// leaves it at the sentinel. In the enters case, 1 of the segment's 1.5 length lies before x = 0,
// which gives (1/1.5) squared.
TEST(AABB, SegmentCollidesReportsSquaredRatios) {
    struct Case {
        const char* name;
        vec3f from, to;
        bool hit;
        float t;
    } cases[] = {
        {"enters", vec3f(-1, 0.5f, 0.5f), vec3f(0.5f, 0.5f, 0.5f), true, (1 / 1.5f) * (1 / 1.5f)},
        {"starts inside", vec3f(0.5f, 0.5f, 0.5f), vec3f(2, 0.5f, 0.5f), true, -(0.25f / 2.25f)},
        {"both ends inside", vec3f(0.25f, 0.5f, 0.5f), vec3f(0.75f, 0.5f, 0.5f), true, -0.25f},
        {"crosses the whole box", vec3f(-1, 0.5f, 0.5f), vec3f(2, 0.5f, 0.5f), true, 2.25f / 9},
        {"stops short of the box", vec3f(-1, 0.5f, 0.5f), vec3f(-0.5f, 0.5f, 0.5f), false, 2.25f / 0.25f},
        {"ends on the near face", vec3f(-1, 0.5f, 0.5f), vec3f(0, 0.5f, 0.5f), false, 2.25f},
        {"line misses", vec3f(-1, 2, 0.5f), vec3f(2, 2, 0.5f), false, sentinel},
        {"grazes a face", vec3f(-1, 1, 0.5f), vec3f(2, 1, 0.5f), false, sentinel},
        {"no movement inside", vec3f(0.5f, 0.5f, 0.5f), vec3f(0.5f, 0.5f, 0.5f), false, sentinel},
    };
    for (const Case& c : cases) {
        float t = sentinel;
        EXPECT_EQ(unit.segmentCollides(c.from, c.to, t), c.hit) << c.name;
        EXPECT_NEAR(t, c.t, 1e-6f) << c.name;
    }
}

// Here t is a plain fraction of the segment. In the nearest face case, moving along (1.5, 0.5, 0)
// from (0.5, 0.9), the segment reaches y = 1 at 0.2 but x = 1 only at 1/3, so t is 0.2. A start
// outside, or an end still inside, returns false and leaves t unwritten.
TEST(AABB, SegmentLeaves) {
    struct Case {
        const char* name;
        vec3f from, to;
        bool leaves;
        float t;
    } cases[] = {
        {"centre to beyond max.x", vec3f(0.5f, 0.5f, 0.5f), vec3f(2, 0.5f, 0.5f), true, 1 / 3.0f},
        {"nearest face wins", vec3f(0.5f, 0.9f, 0.5f), vec3f(2, 1.4f, 0.5f), true, 0.2f},
        {"from a face outwards", vec3f(0, 0.5f, 0.5f), vec3f(-1, 0.5f, 0.5f), true, 0},
        {"from outside", vec3f(-1, 0.5f, 0.5f), vec3f(-2, 0.5f, 0.5f), false, sentinel},
        {"to still inside", vec3f(0.5f, 0.5f, 0.5f), vec3f(1, 0.5f, 0.5f), false, sentinel},
    };
    for (const Case& c : cases) {
        float t = sentinel;
        EXPECT_EQ(unit.segmentLeaves(c.from, c.to, t), c.leaves) << c.name;
        EXPECT_NEAR(t, c.t, 1e-6f) << c.name;
    }
}

// Only the coordinate of the entry face is set onto that face. The other two coordinates keep
// their values from to, so (0.1, 0.3, 0.7) becomes (0, 0.3, 0.7). Going back from (0.3, 0.1)
// towards (-1, -1), y = 0 is met after 0.1/1.1 of the way and x = 0 only after 0.3/1.3, so y is
// moved. When the two tie, x wins.
TEST(AABB, SlideOutsidePushesBackThroughTheFaceOfEntry) {
    struct Case {
        const char* name;
        vec3f from, to, expected;
    } cases[] = {
        {"just inside x = min.x", vec3f(-1, 0.5f, 0.5f), vec3f(0.1f, 0.3f, 0.7f), vec3f(0, 0.3f, 0.7f)},
        {"path back leaves by y = min.y first", vec3f(-1, -1, 0.5f), vec3f(0.3f, 0.1f, 0.5f),
         vec3f(0.3f, 0, 0.5f)},
        {"equal distances: the earlier face wins", vec3f(-1, -1, 0.5f), vec3f(0.2f, 0.2f, 0.5f),
         vec3f(0, 0.2f, 0.5f)},
        {"from above", vec3f(0.5f, 0.5f, 3), vec3f(0.5f, 0.5f, 0.75f), vec3f(0.5f, 0.5f, 1)},
        {"passed through: back to the entry face", vec3f(-1, 0.5f, 0.5f), vec3f(2, 0.5f, 0.5f),
         vec3f(0, 0.5f, 0.5f)},
        {"stops short: unchanged", vec3f(-2, 0.5f, 0.5f), vec3f(-1, 0.5f, 0.5f), vec3f(-1, 0.5f, 0.5f)},
        {"beside the box: unchanged", vec3f(-1, 2, 0.5f), vec3f(0.5f, 2, 0.5f), vec3f(0.5f, 2, 0.5f)},
    };
    for (const Case& c : cases) {
        vec3f to = c.to;
        unit.slideOutside(c.from, to);
        EXPECT_EQ(to, c.expected) << c.name << ": got " << to;
    }
}
