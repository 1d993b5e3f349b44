/*
 * Checks ObjectApp's model matrix by pushing points through it by hand. A fresh object is a pure
 * translation by its position. The anchor point lands on the position, and scale grows from the
 * anchor. Yaw and pitch turn about the object's own axes, and after render the orientation is
 * expected back at identity. The static matrix helpers multiply on the right, so calls made in the
 * order T, R, S scale a point first, then turn it, then move it.
 */
#include <gtest/gtest.h>

#include "Matrix.h"
#include "ObjectApp.h"

namespace {

// M (x, y, z, w) for the column-major matrix M.
vec3f apply(const float* m, vec3f p, float w = 1) {
    // Columns sit at m[0..3], m[4..7], m[8..11] and m[12..15]. With w = 0 the translation column
    // m[12..14] drops out, so a direction is turned and scaled but not moved.
    return vec3f(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12] * w,
                 m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13] * w,
                 m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14] * w);
}

// The 1e-5 tolerance absorbs float rounding from the trigonometry, since a cosine of 90 degrees is
// not exactly zero.
void expectVec(const vec3f& v, const vec3f& e) {
    EXPECT_NEAR(v.x, e.x, 1e-5);
    EXPECT_NEAR(v.y, e.y, 1e-5);
    EXPECT_NEAR(v.z, e.z, 1e-5);
}

} // namespace

TEST(ObjectApp, FreshObjectIsATranslation) {
    ObjectApp app(1, 2, 3, nullptr, nullptr);
    float m[16];
    app.modelMatrix(m);
    // This is the identity with the position (1, 2, 3) in the translation column, at elements 12
    // to 14.
    const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(m[i], expected[i]) << i;

    app.x() = 5; // x() is a reference into the position
    app.modelMatrix(m);
    EXPECT_FLOAT_EQ(m[12], 5);
    EXPECT_FLOAT_EQ(app.position().x, 5);
}

TEST(ObjectApp, AnchorLandsOnThePositionAndScaleGrowsFromIt) {
    ObjectApp app(4, 5, 6, nullptr, nullptr);
    app.setAnchor(1, 1, 0);
    app.setScale(2, 2, 2);
    float m[16];
    app.modelMatrix(m);
    // The anchor (1, 1, 0) maps onto the position (4, 5, 6). The point (2, 1, 0) is one unit from
    // the anchor along x, doubled to 2, so it lands at x = 6. The point (1, 1, 3) is 3 from the
    // anchor along z, doubled to 6, so it lands at z = 12.
    expectVec(apply(m, vec3f(1, 1, 0)), vec3f(4, 5, 6));
    expectVec(apply(m, vec3f(2, 1, 0)), vec3f(6, 5, 6));
    expectVec(apply(m, vec3f(1, 1, 3)), vec3f(4, 5, 12));
}

TEST(ObjectApp, TurnsAreAboutTheObjectsOwnAxesAndLastOneDraw) {
    struct Case {
        const char* name;
        float yaw, pitch;
        vec3f localX, localY, localZ; // where the object's axes point in the world
    } cases[] = {
        {"yaw 90", 90, 0, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
        {"pitch 90", 0, 90, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        // Yaw first, then pitch about the turned x axis, which now points along world y.
        {"yaw 90 then pitch 90", 90, 90, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectApp app;
        // Zero angles are skipped, so each case makes only the turns it names.
        if (c.yaw) app.addYaw(c.yaw);
        if (c.pitch) app.addPitch(c.pitch);
        float m[16];
        app.modelMatrix(m);
        // With w = 0 only the rotation columns are read, which shows where each local axis points
        // in the world.
        expectVec(apply(m, vec3f(1, 0, 0), 0), c.localX);
        expectVec(apply(m, vec3f(0, 1, 0), 0), c.localY);
        expectVec(apply(m, vec3f(0, 0, 1), 0), c.localZ);

        float mv[16];
        identity(mv);
        // Rendering with an identity view must leave the orientation quaternion at (0, 0, 0, 1).
        app.render(mv);
        const Quaternion& q = app.orientation();
        EXPECT_EQ((std::vector<float>{q.x, q.y, q.z, q.w}), (std::vector<float>{0, 0, 0, 1}));
    }
}

TEST(ObjectApp, MatrixHelpersAppendOnTheRight) {
    float m[16];
    identity(m);
    ObjectApp::translateMat(1, 0, 0, m);
    // rotationDegres takes degrees, while rotation takes radians. Tracing (1, 0, 0): it is scaled
    // to (2, 0, 0), turned 90 degrees about z to (0, 2, 0), then moved by (1, 0, 0) to (1, 2, 0).
    ObjectApp::rotationDegres(90, 0, 0, 1, m);
    ObjectApp::scaleTo(2, 1, 1, m);
    // T R S: the point is scaled, then turned, then moved.
    expectVec(apply(m, vec3f(1, 0, 0)), vec3f(1, 2, 0));

    float a[16], b[16];
    identity(a);
    identity(b);
    ObjectApp::rotZ(0.5f, a);
    ObjectApp::rotation(0.5f, 0, 0, 1, b);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a[i], b[i], 1e-6) << i;
    identity(a);
    // 1.5707964 is pi/2 in float. A right-handed rotX carries +y onto +z, and rotY carries +z onto
    // +x.
    ObjectApp::rotX(1.5707964f, a);
    expectVec(apply(a, vec3f(0, 1, 0)), vec3f(0, 0, 1));
    identity(a);
    ObjectApp::rotY(1.5707964f, a);
    expectVec(apply(a, vec3f(0, 0, 1)), vec3f(1, 0, 0));
}
