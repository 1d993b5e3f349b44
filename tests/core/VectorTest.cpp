/*
 * Checks vec3f, vec2f and LineEquation against hand-worked results: normalizing, cross and dot
 * products, component-wise operators, exact equality, squared lengths, and a line y = A·x + B
 * built from a direction and a point.
 */
#include <cmath>
#include <limits>

#include "CoreTestUtil.h"
#include "LineEquation.h"
#include "vec2f.h"

// The zero vector must come back unchanged rather than divided by its zero length; (3, 0, 4) has
// length 5, so it scales to (0.6, 0, 0.8).
TEST(Vec3f, NormalizeLeavesZeroAndScalesOthersToUnit) {
    struct Case {
        vec3f in, out;
    } cases[] = {
        {vec3f(0, 0, 0), vec3f(0, 0, 0)},
        {vec3f(3, 0, 4), vec3f(0.6f, 0, 0.8f)},
        {vec3f(0, -2, 0), vec3f(0, -1, 0)},
    };
    for (const Case& c : cases) {
        vec3f v = c.in;
        v.normalize();
        EXPECT_TRUE(nearVec(v, c.out, 1e-7f)) << "from " << c.in;
    }
}

TEST(Vec3f, CrossProductIsRightHanded) {
    EXPECT_EQ(vec3f::crossProduct(vec3f(1, 0, 0), vec3f(0, 1, 0)), vec3f(0, 0, 1));
    EXPECT_EQ(vec3f::crossProduct(vec3f(0, 1, 0), vec3f(0, 0, 1)), vec3f(1, 0, 0));
    EXPECT_EQ(vec3f::crossProduct(vec3f(0, 0, 1), vec3f(1, 0, 0)), vec3f(0, 1, 0));
    // Worked: (2·6 − 3·5, 3·4 − 1·6, 1·5 − 2·4) = (−3, 6, −3).
    EXPECT_EQ(vec3f::crossProduct(vec3f(1, 2, 3), vec3f(4, 5, 6)), vec3f(-3, 6, -3));
}

TEST(Vec3f, OperatorsAreComponentWise) {
    vec3f a(1, 2, 3), b(4, 5, 6);
    EXPECT_EQ(a * b, vec3f(4, 10, 18));
    EXPECT_EQ(a + 0.5f, vec3f(1.5f, 2.5f, 3.5f));
    EXPECT_EQ(b / 2.0f, vec3f(2, 2.5f, 3));
    EXPECT_EQ(b - a, vec3f(3, 3, 3));
    EXPECT_FLOAT_EQ(vec3f::dotProduct(a, b), 32.0f);
    vec3f c = a;
    c *= b;
    c -= a;
    // c *= b gives (4, 10, 18), and subtracting a leaves (3, 8, 15).
    EXPECT_EQ(c, vec3f(3, 8, 15));
}

TEST(Vec3f, EqualityIsExactAndNaNNeverEqual) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The next float above 3 must compare unequal, so equality allows no tolerance.
    EXPECT_FALSE(vec3f(1, 2, 3) == vec3f(1, 2, std::nextafter(3.0f, 4.0f)));
    EXPECT_FALSE(vec3f(nan, 0, 0) == vec3f(nan, 0, 0));
    EXPECT_TRUE(vec3f(0.0f, 0, 0) == vec3f(-0.0f, 0, 0));
}

TEST(Vec2f, LengthsAndNormalize) {
    EXPECT_FLOAT_EQ(vec2f::sqrLength(vec2f(3, 4)), 25.0f);
    EXPECT_FLOAT_EQ(vec2f::sqrDist(vec2f(1, 1), vec2f(4, 5)), 25.0f);
    vec2f v(3, 4);
    v.normalize();
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);
}

TEST(LineEquation, BuiltFromDirectionAndPoint) {
    LineEquation line(0, 0);
    // Direction (1, 2) gives slope 2, and through (1, 3) the intercept is 3 − 2 = 1, so y = 2x + 1
    // and y = 3 gives x = (3 − 1) / 2 = 1.
    line.getEquationFromVectorAndPoint(vec2f(1, 2), vec2f(1, 3));
    EXPECT_FLOAT_EQ(line.getA(), 2.0f);
    EXPECT_FLOAT_EQ(line.getB(), 1.0f);
    EXPECT_FLOAT_EQ(line.getYFromX(2), 5.0f);
    EXPECT_FLOAT_EQ(line.getXFromY(3), 1.0f);

    // The foot of the perpendicular from (3, 2) onto y = 2x + 1 is (1, 3).
    vec2f foot = line.getOrthogonalLineIntersectionFromPoint(vec2f(3, 2));
    EXPECT_FLOAT_EQ(foot.x, 1.0f);
    EXPECT_FLOAT_EQ(foot.y, 3.0f);

    // 2x + 1 = −x + 4 meets at x = 1.
    EXPECT_FLOAT_EQ(line.getIntersectX(LineEquation(-1, 4)), 1.0f);
}
