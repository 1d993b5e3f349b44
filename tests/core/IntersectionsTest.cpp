/*
 * Checks the plane, half-space and triangle intersection functions against the plane z = 1, whose
 * normal (0, 0, 2) is not of unit length and whose inside is z > 1. Ray results are given as t,
 * the multiple of the direction vector at the crossing. Each output starts at a sentinel, which
 * shows which calls write it on a miss. Every triangle case is run with both windings and must
 * give the same result.
 */
#include "CoreTestUtil.h"
#include "Intersections.h"

namespace {
const float sentinel = 42.0f;
// The plane z = 1, half-space z > 1.
const vec3f P(0, 0, 1), N(0, 0, 2);
} // namespace

// A point exactly on the plane counts as neither outside nor inside.
TEST(Intersections, PointSides) {
    EXPECT_TRUE(pointOutsideHalfSpace(P, N, vec3f(5, 5, 0.5f)));
    EXPECT_FALSE(pointOutsideHalfSpace(P, N, vec3f(5, 5, 1)));
    EXPECT_TRUE(pointInsideHalfSpace(P, N, vec3f(5, 5, 1.5f)));
    EXPECT_FALSE(pointInsideHalfSpace(P, N, vec3f(5, 5, 1)));
}

// From (0, 0, 0) along (0, 0, 2), the ray reaches z = 1 at t = 0.5. All three calls must give the
// same t, and they write it even when they return false: -2 when the plane is behind, 2 when it is
// beyond the segment's end. Only a parallel direction leaves t unwritten.
TEST(Intersections, RayAndSegmentAgainstHalfSpace) {
    struct Case {
        const char* name;
        vec3f origin, direction;
        bool enters, leaves, segmentLeaves;
        float t;
    } cases[] = {
        {"upwards from below", vec3f(0, 0, 0), vec3f(0, 0, 2), true, false, false, 0.5f},
        {"downwards from above", vec3f(0, 0, 3), vec3f(0, 0, -4), false, true, true, 0.5f},
        {"downwards, plane out of segment reach", vec3f(0, 0, 3), vec3f(0, 0, -1), false, true, false, 2},
        {"upwards from above: plane behind", vec3f(0, 0, 3), vec3f(0, 0, 1), false, false, false, -2},
        {"parallel", vec3f(0, 0, 3), vec3f(1, 0, 0), false, false, false, sentinel},
    };
    for (const Case& c : cases) {
        float t = sentinel;
        EXPECT_EQ(rayEntersHalfSpace(P, N, c.origin, c.direction, t), c.enters) << c.name;
        EXPECT_FLOAT_EQ(t, c.t) << c.name;
        t = sentinel;
        EXPECT_EQ(rayLeavesHalfSpace(P, N, c.origin, c.direction, t), c.leaves) << c.name;
        EXPECT_FLOAT_EQ(t, c.t) << c.name;
        t = sentinel;
        EXPECT_EQ(segmentLeavesHalfSpace(P, N, c.origin, c.origin + c.direction, t), c.segmentLeaves)
            << c.name;
        EXPECT_FLOAT_EQ(t, c.t) << c.name;
    }
}

// Three overloads are tested: hit and t, hit only, and t only. A plane behind the ray returns
// false but still writes t = -2 and the hit point.
TEST(Intersections, RayAndSegmentAgainstPlane) {
    float t = sentinel;
    vec3f hit(sentinel, sentinel, sentinel);
    // The hit point is written even when the plane lies behind the ray.
    EXPECT_FALSE(intersectionRayPlane(P, N, vec3f(1, 2, 3), vec3f(0, 0, 1), hit, t));
    EXPECT_FLOAT_EQ(t, -2);
    EXPECT_EQ(hit, vec3f(1, 2, 1));

    EXPECT_TRUE(intersectionRayPlane(P, N, vec3f(1, 2, 3), vec3f(1, 0, -1), hit));
    EXPECT_EQ(hit, vec3f(3, 2, 1));
    EXPECT_TRUE(intersectionRayPlane(P, N, vec3f(1, 2, 3), vec3f(1, 0, -1), t));
    EXPECT_FLOAT_EQ(t, 2);

    hit = vec3f(sentinel, sentinel, sentinel);
    t = sentinel;
    EXPECT_FALSE(intersectionRayPlane(P, N, vec3f(1, 2, 3), vec3f(1, 0, 0), hit, t));
    EXPECT_EQ(t, sentinel);
    EXPECT_EQ(hit, vec3f(sentinel, sentinel, sentinel));

    // The segment from (0, 0, 0) to (4, 0, 4) crosses z = 1 a quarter of the way along, at (1, 0,
    // 1). A segment ending at z = 0.5 returns false, yet it still writes the point where its line
    // would cross.
    EXPECT_TRUE(intersectionSegmentPlane(P, N, vec3f(0, 0, 0), vec3f(4, 0, 4), hit));
    EXPECT_EQ(hit, vec3f(1, 0, 1));
    EXPECT_FALSE(intersectionSegmentPlane(P, N, vec3f(0, 0, 0), vec3f(0, 0, 0.5f), hit));
    EXPECT_EQ(hit, vec3f(0, 0, 1));
    EXPECT_TRUE(intersectionSegmentPlane(P, N, vec3f(0, 0, 3), vec3f(0, 0, -1), t));
    EXPECT_FLOAT_EQ(t, 0.5f);
    t = sentinel;
    EXPECT_FALSE(intersectionSegmentPlane(P, N, vec3f(0, 0, 3), vec3f(1, 0, 3), t));
    EXPECT_EQ(t, sentinel);
}

// The hypotenuse runs from (3, 0) to (0, 3), so a corner and a point on the hypotenuse both count
// as hits. When the plane is crossed outside the triangle, the crossing point is still written.
TEST(Intersections, SegmentTriangle) {
    const vec3f a(0, 0, 0), b(3, 0, 0), c(0, 3, 0);
    struct Case {
        const char* name;
        vec3f s0, s1;
        bool hit;
        vec3f at;
    } cases[] = {
        {"through the centroid", vec3f(1, 1, -1), vec3f(1, 1, 1), true, vec3f(1, 1, 0)},
        {"slanted through the centroid", vec3f(0, 0, -2), vec3f(2, 2, 2), true, vec3f(1, 1, 0)},
        {"through a corner", vec3f(0, 0, 1), vec3f(0, 0, -1), true, vec3f(0, 0, 0)},
        {"through the hypotenuse", vec3f(1.5f, 1.5f, 1), vec3f(1.5f, 1.5f, -1), true, vec3f(1.5f, 1.5f, 0)},
        {"plane outside the triangle", vec3f(2, 2, 1), vec3f(2, 2, -1), false, vec3f(2, 2, 0)},
    };
    for (const Case& k : cases)
        for (bool reversed : {false, true}) {
            vec3f hit(sentinel, sentinel, sentinel);
            bool got = reversed ? intersectionSegmentTriangle(k.s0, k.s1, a, c, b, hit)
                                : intersectionSegmentTriangle(k.s0, k.s1, a, b, c, hit);
            EXPECT_EQ(got, k.hit) << k.name << (reversed ? " (reversed winding)" : "");
            EXPECT_TRUE(nearVec(hit, k.at, 1e-6f)) << k.name;
        }

    // In these cases hit must stay untouched: a segment lying in the plane, and a segment that
    // ends before reaching it.
    const vec3f untouched(sentinel, sentinel, sentinel);
    struct Miss {
        const char* name;
        vec3f s0, s1;
    } misses[] = {
        {"lying in the plane", vec3f(-1, 1, 0), vec3f(4, 1, 0)},
        {"ends before the plane", vec3f(1, 1, -2), vec3f(1, 1, -1)},
    };
    for (const Miss& m : misses) {
        vec3f hit = untouched;
        EXPECT_FALSE(intersectionSegmentTriangle(m.s0, m.s1, a, b, c, hit)) << m.name;
        EXPECT_EQ(hit, untouched) << m.name;
    }
}
