/*
 * Tests the Quaternion type, stored as x, y, z plus w as the real part. Coverage spans Hamilton
 * products through multiplyWith, axis-angle construction in degrees, rotation of vectors,
 * rebuilding w from the vector part, normalising, fromTo, grassman ordering and each branch of
 * slerp. Local helpers wrap the axis-angle factory and turn the in-place multiplyWith into a
 * value-returning product(a, b) = a b, which the order tests rely on.
 */
#include <cmath>
#include <limits>

#include "CoreTestUtil.h"
#include "Quaternion.h"

namespace {
// sqrt(0.5) is both the sine and the cosine of 45 degrees, the half angle of a quarter turn.
const float h = std::sqrt(0.5f);

Quaternion turn(vec3f axis, float degrees) {
    return Quaternion::getQuaternionFromAxisAndAngle(axis, degrees);
}

// a is taken by value, so the in-place multiplyWith leaves the caller's operand unchanged.
Quaternion product(Quaternion a, const Quaternion& b) {
    a.multiplyWith(b);
    return a;
}
} // namespace

TEST(Quaternion, DefaultIsIdentity) {
    Quaternion q;
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
    EXPECT_EQ(q.w, 1.0f);
}

TEST(Quaternion, HamiltonProductOfUnits) {
    const Quaternion i(1, 0, 0, 0), j(0, 1, 0, 0), k(0, 0, 1, 0), one(0, 0, 0, 1), minusOne(0, 0, 0, -1);
    struct Case {
        const char* name;
        Quaternion a, b, expected;
    } cases[] = {
        {"ij=k", i, j, k},         {"jk=i", j, k, i},
        {"ki=j", k, i, j},         {"ji=-k", j, i, Quaternion(0, 0, -1, 0)},
        {"ii=-1", i, i, minusOne}, {"1q=q", one, Quaternion(1, 2, 3, 4), Quaternion(1, 2, 3, 4)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(nearQuat(product(c.a, c.b), c.expected, 0.0f)) << c.name;
}

TEST(Quaternion, ProductWithVectorIsProductWithPureQuaternion) {
    Quaternion q(0.1f, -0.7f, 0.3f, 0.6f);
    vec3f v(2, -1, 0.5f);
    Quaternion a = q;
    a.multiplyWith(v);
    // A vector multiplies as the pure quaternion (v, 0). Zero tolerance demands the same rounding
    // on both paths.
    EXPECT_TRUE(nearQuat(a, product(q, Quaternion(v.x, v.y, v.z, 0)), 0.0f));
}

TEST(Quaternion, AxisAngleTakesDegreesAndKeepsAxisLength) {
    EXPECT_TRUE(nearQuat(turn(vec3f(0, 0, 1), 90), Quaternion(0, 0, h, h), 1e-6f));
    // The axis is not normalised: a length-2 axis doubles the vector part while w stays cos 45.
    EXPECT_TRUE(nearQuat(turn(vec3f(0, 0, 2), 90), Quaternion(0, 0, 2 * h, h), 1e-6f));
    // Half of 180 degrees puts sin 90 = 1 on the axis and leaves w = cos 90 = 0.
    EXPECT_TRUE(nearQuat(turn(vec3f(1, 0, 0), 180), Quaternion(1, 0, 0, 0), 1e-6f));
}

TEST(Quaternion, ApplyRotationTurnsVectors) {
    struct Case {
        vec3f axis;
        float degrees;
        vec3f in, out;
    } cases[] = {
        {vec3f(0, 0, 1), 90, vec3f(1, 0, 0), vec3f(0, 1, 0)},
        {vec3f(1, 0, 0), 90, vec3f(0, 1, 0), vec3f(0, 0, 1)},
        {vec3f(0, 1, 0), 90, vec3f(0, 0, 1), vec3f(1, 0, 0)},
        {vec3f(0, 0, 1), -180, vec3f(1, 2, 3), vec3f(-1, -2, 3)},
    };
    // A turn of -180 about z maps (x, y, z) to (-x, -y, z).
    for (const Case& c : cases) {
        vec3f v = c.in;
        turn(c.axis, c.degrees).applyRotation(v);
        EXPECT_TRUE(nearVec(v, c.out)) << c.degrees << " about " << c.axis;
    }
}

TEST(Quaternion, AsUnaryRebuildsNegativeW) {
    struct Case {
        float x, y, z, w;
    } cases[] = {{0, 0, 0, -1}, {1, 1, 0, 0}, {0.6f, 0, 0, -0.8f}, {0, 0, 1, 0}};
    // w is rebuilt as minus the root of 1 - x^2 - y^2 - z^2, and the 5 is discarded. So (0.6, 0,
    // 0) gives -0.8, while (1, 1, 0), whose squares sum past 1, gives 0 instead of a NaN. x is
    // never changed.
    for (const Case& c : cases) {
        Quaternion q(c.x, c.y, c.z, 5);
        q.asUnary();
        EXPECT_FLOAT_EQ(q.w, c.w) << c.x << " " << c.y << " " << c.z;
        EXPECT_EQ(q.x, c.x);
    }
}

TEST(Quaternion, NormalizeAndDot) {
    Quaternion q(1, 1, 1, 1);
    q.normalize();
    EXPECT_TRUE(nearQuat(q, Quaternion(0.5f, 0.5f, 0.5f, 0.5f), 0.0f));
    // 1x5 + 2x6 + 3x7 + 4x8 = 70.
    EXPECT_FLOAT_EQ(Quaternion(1, 2, 3, 4).dotProductWith(Quaternion(5, 6, 7, 8)), 70.0f);
}

TEST(Quaternion, FromToTakesAToB) {
    vec3f a(1, 0, 0), b(0, 1, 0);
    Quaternion q = Quaternion::fromTo(a, b);
    // Turning x onto y is a quarter turn about z.
    EXPECT_TRUE(nearQuat(q, Quaternion(0, 0, h, h), 1e-6f));
    vec3f c(0.6f, 0, 0.8f), d(0, -1, 0);
    vec3f v = c;
    Quaternion::fromTo(c, d).applyRotation(v);
    EXPECT_TRUE(nearVec(v, d));
}

TEST(Quaternion, GrassmanAppliesFirstOperandFirst) {
    Quaternion p = turn(vec3f(1, 0, 0), 90);
    Quaternion q = turn(vec3f(0, 1, 0), 90);
    Quaternion pq = Quaternion::grassman(p, q);
    // About x first takes y to z, then about y takes z to x.
    vec3f v(0, 1, 0);
    pq.applyRotation(v);
    EXPECT_TRUE(nearVec(v, vec3f(1, 0, 0)));
    // grassman(p, q) equals the Hamilton product q p, so p acts first.
    EXPECT_TRUE(nearQuat(pq, product(q, p), 1e-7f));
}

TEST(Quaternion, SlerpBranches) {
    const Quaternion id;
    const Quaternion quarter = turn(vec3f(0, 0, 1), 90);
    const Quaternion eighth = turn(vec3f(0, 0, 1), 45);
    const Quaternion negQuarter(-quarter.x, -quarter.y, -quarter.z, -quarter.w);
    const Quaternion tiny = turn(vec3f(0, 0, 1), 1.0f); // cos(omega) above the linear-blend threshold
    struct Case {
        const char* name;
        Quaternion from, to;
        float t;
        Quaternion expected;
        float eps;
    } cases[] = {
        {"t below 0 gives from", id, quarter, -0.5f, id, 0.0f},
        {"t 0 gives from", id, quarter, 0.0f, id, 0.0f},
        {"t above 1 gives to", id, quarter, 1.5f, quarter, 0.0f},
        {"t 1 gives to", id, quarter, 1.0f, quarter, 0.0f},
        {"half way is 45 degrees", id, quarter, 0.5f, eighth, 1e-6f},
        {"negated to is taken the short way", id, negQuarter, 0.5f, eighth, 1e-6f},
        {"to = -from gives from", quarter, negQuarter, 0.3f, quarter, 1e-7f},
        {"close orientations blend linearly, not renormalised", id, tiny, 0.5f,
         Quaternion(0.5f * tiny.x, 0.5f * tiny.y, 0.5f * tiny.z, 0.5f + 0.5f * tiny.w), 0.0f},
    };
    // A t at or outside [0, 1] returns an endpoint exactly. A to whose dot product with from is
    // negative behaves as its negation, taking the shorter arc. This also turns to = -from into
    // from itself.
    for (const Case& c : cases)
        EXPECT_TRUE(nearQuat(Quaternion::slerp(c.from, c.to, c.t), c.expected, c.eps)) << c.name;

    // Beyond the threshold the spherical branch keeps unit length.
    Quaternion wide = Quaternion::slerp(id, turn(vec3f(0, 0, 1), 5.0f), 0.5f);
    // 5 degrees lies beyond the linear-blend threshold, so the result is a spherical blend whose
    // squared length stays 1.
    EXPECT_NEAR(wide.dotProductWith(wide), 1.0f, 1e-6f);
    // A NaN t passes both range tests and yields NaN.
    EXPECT_TRUE(std::isnan(Quaternion::slerp(id, quarter, std::numeric_limits<float>::quiet_NaN()).w));
}
