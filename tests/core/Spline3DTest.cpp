/*
 * Tests Spline3D as a closed Catmull-Rom loop. interpolate(i, t) runs segment i from point i - 1
 * to point i, both modulo the point count, using the points before and after as neighbours. The
 * tests check segment ends, the midpoint formula across the wrap, that rotating the control list
 * only renumbers segments, and that two points still close a loop.
 */
#include "CoreTestUtil.h"
#include "Spline3D.h"

namespace {
Spline3D track(const std::vector<vec3f>& points) {
    Spline3D s;
    for (const vec3f& p : points)
        s.addPoint(p);
    return s;
}

const std::vector<vec3f> square = {vec3f(0, 0, 0), vec3f(4, 0, 1), vec3f(4, 4, 2), vec3f(0, 4, 3)};
} // namespace

TEST(Spline3D, SegmentRunsFromPreviousPointToPoint) {
    Spline3D s = track(square);
    s.addPoint(-2, 2, 1);
    ASSERT_EQ(s.getNbPoints(), 5);
    const int n = s.getNbPoints();
    for (int i = 0; i < n; ++i) {
        // The segment's start is compared exactly, its end within tolerance.
        EXPECT_EQ(s.interpolate(i, 0), s.points[(i + n - 1) % n]) << "segment " << i;
        EXPECT_TRUE(nearVec(s.interpolate(i, 1), s.points[i])) << "segment " << i;
    }
}

TEST(Spline3D, MidpointUsesNeighboursAcrossTheWrap) {
    Spline3D s = track(square);
    const int n = s.getNbPoints();
    for (int i = 0; i < n; ++i) {
        const vec3f& p0 = square[(i + n - 2) % n];
        const vec3f& p1 = square[(i + n - 1) % n];
        const vec3f& p2 = square[i];
        const vec3f& p3 = square[(i + 1) % n];
        // Catmull-Rom at t = 0.5: (-p0 + 9 p1 + 9 p2 - p3) / 16.
        vec3f expected = (p1 * 9 + p2 * 9 - p0 - p3) / 16;
        EXPECT_TRUE(nearVec(s.interpolate(i, 0.5f), expected)) << "segment " << i;
    }

    // Rotating the control list moves the seam but not the curve.
    for (int shift = 1; shift < n; ++shift) {
        Spline3D rotated;
        // Point k of the rotated list is square[k + shift], so its segment i - shift covers the
        // same span as segment i of s and must match bit for bit.
        for (int k = 0; k < n; ++k)
            rotated.addPoint(square[(k + shift) % n]);
        for (int i = 0; i < n; ++i)
            for (float t : {0.25f, 0.5f, 0.8f})
                EXPECT_EQ(rotated.interpolate((i - shift + n) % n, t), s.interpolate(i, t))
                    << "shift " << shift << " segment " << i << " t " << t;
    }
}

TEST(Spline3D, TwoPointsMakeAClosedLoop) {
    Spline3D s = track({vec3f(0, 0, 0), vec3f(2, 0, 0)});
    EXPECT_EQ(s.interpolate(0, 0), vec3f(2, 0, 0));
    EXPECT_TRUE(nearVec(s.interpolate(0, 1), vec3f(0, 0, 0)));
    // With two points the neighbours coincide: segment 1 at t = 0.5 gives (-p0 + 9 p1 + 9 p2 - p3)
    // / 16 = (-2 + 0 + 18 - 0) / 16 = 1 in x.
    EXPECT_TRUE(nearVec(s.interpolate(1, 0.5f), vec3f(1, 0, 0)));
}
