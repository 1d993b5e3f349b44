// World's builders against matrices worked out by hand, and the frustum planes against points whose
// inside/outside answer is known from the camera setup.
#include "World.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using Mat = std::array<float, 16>;

Mat toArray(const float* m) {
    Mat a;
    for (int i = 0; i < 16; ++i)
        a[i] = m[i];
    return a;
}

void expectNear(const float* actual, const Mat& expected, float tolerance = 1e-6f) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
}

const Mat identityMat = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

World freshWorld() {
    World w;
    w.loadIdentityModelView();
    w.loadIdentityProjection();
    return w;
}

// Model-view times the point (x, y, z, 1).
std::array<float, 3> transform(World& w, float x, float y, float z) {
    const float* m = w.getMVMat();
    return {m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
            m[2] * x + m[6] * y + m[10] * z + m[14]};
}

} // namespace

TEST(World, PerspectiveProjectionTerms) {
    World w = freshWorld();
    w.perspectiveProjection(90, 1, 0.2f, 1000);
    Mat expected = identityMat;
    expected[0] = 1;
    expected[5] = 1;
    expected[10] = -(1000 + 0.2f) / (1000 - 0.2f);
    expected[11] = -1;
    expected[14] = -400 / (1000 - 0.2f);
    expected[15] = 0;
    expectNear(w.getProjMat(), expected);

    // Aspect divides only the x term; a 60-degree field gives cot(30 degrees) = sqrt(3).
    w.loadIdentityProjection();
    w.perspectiveProjection(60, 2, 1, 3);
    EXPECT_NEAR(w.getProjMat()[5], std::sqrt(3.0f), 1e-5f);
    EXPECT_NEAR(w.getProjMat()[0], std::sqrt(3.0f) / 2, 1e-5f);
    EXPECT_FLOAT_EQ(w.getProjMat()[10], -2);
    EXPECT_FLOAT_EQ(w.getProjMat()[14], -3);
}

TEST(World, DegeneratePerspectiveLeavesTheProjectionAlone) {
    struct Case {
        const char* what;
        float fovy, aspect, zNear, zFar;
    };
    const Case cases[] = {
        {"zero depth range", 90, 1, 5, 5},
        {"zero field of view", 0, 1, 0.2f, 1000},
        {"zero aspect", 90, 0, 0.2f, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w = freshWorld();
        w.getProjMat()[7] = 42; // a marker the builder must not touch either
        const Mat before = toArray(w.getProjMat());
        w.perspectiveProjection(c.fovy, c.aspect, c.zNear, c.zFar);
        EXPECT_EQ(toArray(w.getProjMat()), before);
    }
}

TEST(World, OrthographicProjectionMapsTheOverlayToClipSpace) {
    World w = freshWorld();
    w.orthographicProjection(0, 20, 0, 11.25f, -2, 10);
    const float* p = w.getProjMat();
    auto clip = [p](float x, float y, float z) {
        return std::array<float, 3>{p[0] * x + p[4] * y + p[8] * z + p[12],
                                    p[1] * x + p[5] * y + p[9] * z + p[13],
                                    p[2] * x + p[6] * y + p[10] * z + p[14]};
    };
    const auto low = clip(0, 0, 2), high = clip(20, 11.25f, -10);
    EXPECT_FLOAT_EQ(low[0], -1);
    EXPECT_FLOAT_EQ(low[1], -1);
    EXPECT_FLOAT_EQ(low[2], -1); // the near plane (z = +2 in view space)
    EXPECT_FLOAT_EQ(high[0], 1);
    EXPECT_FLOAT_EQ(high[1], 1);
    EXPECT_FLOAT_EQ(high[2], 1);
    EXPECT_FLOAT_EQ(p[14], -8.0f / 12);
    EXPECT_EQ(p[15], 1);
    EXPECT_EQ(p[11], 0);
}

TEST(World, LookAtBuildsTheViewMatrix) {
    World w = freshWorld();
    w.translate(5, 5, 5); // discarded: lookAt replaces the model-view
    // From the origin along +y with z up: view x = world x, view y = world z, view -z = world y.
    w.lookAt(0, 0, 0, 0, 1, 0, 0, 0, 1);
    expectNear(w.getMVMat(), {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1});
    const vec3f f = w.getForward(), up = w.getUp();
    EXPECT_NEAR(f.x, 0, 1e-7f);
    EXPECT_NEAR(f.y, 1, 1e-7f);
    EXPECT_NEAR(f.z, 0, 1e-7f);
    EXPECT_NEAR(up.z, 1, 1e-7f);

    // The eye maps to the view origin and the centre to a point straight ahead, at its distance.
    w.lookAt(1, 2, 3, 4, 6, 3, 0, 0, 1);
    const auto eye = transform(w, 1, 2, 3), center = transform(w, 4, 6, 3), above = transform(w, 1, 2, 4);
    for (float v : eye)
        EXPECT_NEAR(v, 0, 1e-5f);
    EXPECT_NEAR(center[0], 0, 1e-5f);
    EXPECT_NEAR(center[1], 0, 1e-5f);
    EXPECT_NEAR(center[2], -5, 1e-5f);
    EXPECT_NEAR(above[1], 1, 1e-5f); // world up stays view up
}

TEST(World, TransformsAppendOnTheRight) {
    World w = freshWorld();
    w.translate(1, 2, 3);
    Mat expected = identityMat;
    expected[12] = 1;
    expected[13] = 2;
    expected[14] = 3;
    EXPECT_EQ(toArray(w.getMVMat()), expected);

    // Appended on the right, a rotation acts before the existing translation: (1, 0, 0) turned a
    // quarter about z is (0, 1, 0), then moved by (1, 2, 3).
    struct Case {
        const char* what;
        void (*rotate)(World&);
        std::array<float, 3> in, out;
    };
    constexpr float q = 1.57079632679f;
    const Case cases[] = {
        {"rotZ", [](World& v) { v.rotZ(q); }, {1, 0, 0}, {1, 3, 3}},
        {"rotX", [](World& v) { v.rotX(q); }, {0, 1, 0}, {1, 2, 4}},
        {"rotY", [](World& v) { v.rotY(q); }, {0, 0, 1}, {2, 2, 3}},
        {"rotation about z", [](World& v) { v.rotation(q, 0, 0, 1); }, {1, 0, 0}, {1, 3, 3}},
        {"rotationDegrees about x", [](World& v) { v.rotationDegrees(90, 1, 0, 0); }, {0, 1, 0}, {1, 2, 4}},
        // The axis is used as given: (0, 0, 2) scales as well as turns.
        {"rotation with a long axis", [](World& v) { v.rotation(q, 0, 0, 2); }, {1, 0, 0}, {1, 4, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World v = freshWorld();
        v.translate(1, 2, 3);
        c.rotate(v);
        const auto p = transform(v, c.in[0], c.in[1], c.in[2]);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(p[i], c.out[i], 1e-5f) << "component " << i;
    }
}

TEST(World, FrustumPlanesOfAPerspectiveView) {
    World w = freshWorld();
    w.perspectiveProjection(90, 1, 1, 10);
    w.lookAt(0, 0, 0, 0, 1, 0, 0, 0, 1); // looking along +y
    w.updateFrustum();
    for (const World::Plane& p : w.frustum)
        EXPECT_NEAR(p.a * p.a + p.b * p.b + p.c * p.c, 1, 1e-5f);
    struct Case {
        float x, y, z;
        bool inside;
    };
    const Case points[] = {
        {0, 5, 0, true},      {0, -5, 0, false},   // ahead, behind
        {4.9f, 5, 0, true},   {5.1f, 5, 0, false}, // 90 degrees: |x| <= distance
        {0, 5, -5.1f, false}, {0, 0.5f, 0, false}, // below, before the near plane
        {0, 10.5f, 0, false}, {0, 9.5f, 0, true},  // beyond and before the far plane
    };
    for (const Case& c : points) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.z);
        EXPECT_EQ(w.PointInFrustum(c.x, c.y, c.z), c.inside);
        EXPECT_EQ(w.sphereInFrustum(c.x, c.y, c.z, 0), c.inside && c.y != 0);
    }
    // A sphere reaching into the view from beside it is in, one that does not is out.
    EXPECT_TRUE(w.sphereInFrustum(7, 5, 0, 1.5f));
    EXPECT_FALSE(w.sphereInFrustum(7, 5, 0, 1.3f));
}

TEST(World, FrustumBoundariesAreExact) {
    // An orthographic box from -1 to 1 in x and y, depth 1 to 3: every plane is axis-aligned and
    // exactly representable.
    World w = freshWorld();
    w.orthographicProjection(-1, 1, -1, 1, 1, 3);
    w.updateFrustum();
    const World::Plane expected[6] = {{1, 0, 0, 1}, {-1, 0, 0, 1}, {0, -1, 0, 1},
                                      {0, 1, 0, 1}, {0, 0, 1, 3},  {0, 0, -1, -1}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(w.frustum[i].a, expected[i].a);
        EXPECT_FLOAT_EQ(w.frustum[i].b, expected[i].b);
        EXPECT_FLOAT_EQ(w.frustum[i].c, expected[i].c);
        EXPECT_FLOAT_EQ(w.frustum[i].d, expected[i].d);
    }
    EXPECT_TRUE(w.PointInFrustum(-1, 0, -2)); // on the left plane: inside
    EXPECT_FALSE(w.PointInFrustum(-1.001f, 0, -2));
    EXPECT_FALSE(w.sphereInFrustum(-1.5f, 0, -2, 0.5f)); // centre exactly -radius behind: outside
    EXPECT_TRUE(w.sphereInFrustum(-1.49f, 0, -2, 0.5f));
    EXPECT_EQ(World::extractPlane(0, 3, 4, 10).b, 0.6f);
    EXPECT_EQ(World::extractPlane(0, 3, 4, 10).d, 2);
}
