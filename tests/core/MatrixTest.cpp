/*
 * Tests the 4x4 matrix helpers on column-major float[16] arrays, where element 4c + r sits at
 * column c, row r and elements 12, 13 and 14 hold the translation. Local helpers build identity,
 * translation and counting matrices, and wrap mulMat as product(a, b), which applies b first.
 * transformPoint reads a point through the same layout, so most expectations are stated as what
 * happens to points. The tests cover product order and aliasing, right-handed rotations that
 * premultiply, transposes, perspective and quaternion matrices that write only their own terms,
 * and a 3x3 inverse that leaves its output alone on singular input.
 */
#include <array>
#include <cmath>

#include "CoreTestUtil.h"
#include "Matrix.h"

namespace {
using Mat4 = std::array<float, 16>;

Mat4 identityMat() {
    Mat4 m;
    identity(m.data());
    return m;
}

Mat4 translation(float x, float y, float z) {
    Mat4 m = identityMat();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

// Values 1 to 16 with every third index (0, 3, 6, 9, 12, 15) negated, e.g. m[0] = -1, m[1] = 2,
// m[3] = -4. No row, column or transpose repeats another, so a swapped index shows.
Mat4 counting() {
    Mat4 m;
    for (int i = 0; i < 16; ++i)
        m[i] = static_cast<float>(i + 1) * (i % 3 == 0 ? -1.0f : 1.0f);
    return m;
}

Mat4 product(const Mat4& a, const Mat4& b) {
    Mat4 out;
    mulMat(a.data(), b.data(), out.data());
    return out;
}

// p' = M p for a column vector with w = 1, read through the column-major layout.
vec3f transformPoint(const Mat4& m, vec3f p) {
    return vec3f(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                 m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
}

// The negated <= makes a NaN element fail, since every comparison with NaN is false. The message
// names the first index that differs.
testing::AssertionResult nearMat(const float* a, const float* b, int n, float eps) {
    for (int i = 0; i < n; ++i)
        if (!(std::abs(a[i] - b[i]) <= eps))
            return testing::AssertionFailure() << "element " << i << ": " << a[i] << " vs " << b[i];
    return testing::AssertionSuccess();
}
} // namespace

TEST(Matrix, ProductOrderAndIdentity) {
    const Mat4 id = identityMat(), m = counting();
    EXPECT_EQ(product(id, m), m);
    EXPECT_EQ(product(m, id), m);

    Mat4 scale = identityMat();
    scale[0] = scale[5] = scale[10] = 2.0f;
    const Mat4 t = translation(1, 2, 3);
    // T S scales first, then translates; S T scales the translation too.
    EXPECT_TRUE(nearVec(transformPoint(product(t, scale), vec3f(1, 0, 0)), vec3f(3, 2, 3), 0.0f));
    // Worked: S T (1,0,0) = S (2,2,3) = (4,4,6), while T S gives T (2,0,0) = (3,2,3). Zero
    // tolerance holds because every step is exact in floats.
    EXPECT_TRUE(nearVec(transformPoint(product(scale, t), vec3f(1, 0, 0)), vec3f(4, 4, 6), 0.0f));
}

TEST(Matrix, MulMatSafeAllowsAliasing) {
    const Mat4 a = counting(), b = translation(4, -5, 6);
    const Mat4 expected = product(a, b);
    Mat4 left = a, right = b;
    // The output aliases the left operand, then the right, then both. Each must equal the product
    // computed into a separate array.
    mulMatSafe(left.data(), b.data(), left.data());
    mulMatSafe(a.data(), right.data(), right.data());
    EXPECT_EQ(left, expected);
    EXPECT_EQ(right, expected);
    Mat4 both = a;
    mulMatSafe(both.data(), both.data(), both.data());
    EXPECT_EQ(both, product(a, a));
}

TEST(Matrix, RotationsAreRightHandedAndDegreesConvert) {
    struct Case {
        vec3f axis, in, out;
    } cases[] = {
        {vec3f(0, 0, 1), vec3f(1, 0, 0), vec3f(0, 1, 0)},
        {vec3f(1, 0, 0), vec3f(0, 1, 0), vec3f(0, 0, 1)},
        {vec3f(0, 1, 0), vec3f(0, 0, 1), vec3f(1, 0, 0)},
    };
    for (const Case& c : cases) {
        Mat4 deg = identityMat(), rad = identityMat();
        rotatefDegres(deg.data(), 90, c.axis.x, c.axis.y, c.axis.z);
        // 0.017453292 is the degrees-to-radians factor. The exact equality requires rotatefDegres
        // to give bit-identical floats to rotatef with this converted angle.
        rotatef(rad.data(), 90 * 0.017453292f, c.axis.x, c.axis.y, c.axis.z);
        EXPECT_EQ(deg, rad);
        EXPECT_TRUE(nearVec(transformPoint(deg, c.in), c.out, 1e-6f)) << "about " << c.axis;
    }
    Mat4 r = identityMat();
    rotatefDegres(r.data(), 90, 0, 0, 1);
    // A 90 degree turn about z puts sin = 1 at column 0, row 1 and -sin at column 1, row 0, and
    // leaves the corner element at 1.
    EXPECT_NEAR(r[1], 1.0f, 1e-6f);
    EXPECT_NEAR(r[4], -1.0f, 1e-6f);
    EXPECT_EQ(r[15], 1.0f);
}

TEST(Matrix, RotationIsAppliedOnTheLeft) {
    Mat4 m = translation(1, 0, 0);
    // The rotation premultiplies, M = R T, so the translation column (1,0,0) itself turns to
    // (0,1,0). Postmultiplying would leave it at (1,0,0).
    rotatefDegres(m.data(), 90, 0, 0, 1);
    EXPECT_TRUE(nearVec(vec3f(m[12], m[13], m[14]), vec3f(0, 1, 0), 1e-6f));

    Mat4 start = counting();
    Mat4 rotated = start, r = identityMat();
    // The axis is not unit length. The exact comparison only needs the in-place rotation and the
    // one built from identity to be the same R, applied as R times start.
    rotatefDegres(rotated.data(), 30, 0.2f, 0.3f, 0.9f);
    rotatefDegres(r.data(), 30, 0.2f, 0.3f, 0.9f);
    EXPECT_EQ(rotated, product(r, start));
}

TEST(Matrix, MulVectorMatrixAppliesTheInverseRotationAndNoTranslation) {
    Mat4 r = translation(7, 8, 9);
    rotatefDegres(r.data(), 90, 0, 0, 1);
    float x = 1, y = 0, z = 0;
    mulVectorMatrix(&x, &y, &z, r.data());
    // r is R T, with R a 90 degree turn about z. mulVectorMatrix maps (1,0,0) to (0,-1,0), undoing
    // the turn, and the 7, 8, 9 translation never enters.
    EXPECT_TRUE(nearVec(vec3f(x, y, z), vec3f(0, -1, 0), 1e-6f));

    // The four-component form reads the rows of m as columns too: e_x picks m[0], m[4], m[8], m[12].
    const Mat4 m = counting();
    float a = 1, b = 0, c = 0, d = 0;
    mulVector4Matrix(a, b, c, d, m.data());
    EXPECT_EQ(a, m[0]);
    EXPECT_EQ(b, m[4]);
    EXPECT_EQ(c, m[8]);
    EXPECT_EQ(d, m[12]);
}

TEST(Matrix, TransposeSwapsRowsAndColumns) {
    Mat4 m = counting();
    const Mat4 original = m;
    transpose(m.data());
    // The element at column c, row r must come from column r, row c. A second transpose must
    // restore every element.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(m[4 * c + r], original[4 * r + c]);
    transpose(m.data());
    EXPECT_EQ(m, original);
}

TEST(Matrix, PerspectiveWritesOnlyItsTermsAndSkipsDegenerateInput) {
    Mat4 m = identityMat();
    perspectiveProjection(m.data(), 90, 1, 0.2f, 1000);
    Mat4 expected = identityMat();
    expected[0] = expected[5] = 1.0f;
    // With fovy 90 and aspect 1 the focal terms are cot 45 = 1, and m[14] is -2 far near / (far -
    // near) = -400 / 999.8. Starting from identity also checks that every other term keeps its
    // identity value.
    expected[10] = -(1000 + 0.2f) / (1000 - 0.2f);
    expected[11] = -1;
    expected[14] = -400.0f / (1000 - 0.2f);
    expected[15] = 0;
    EXPECT_TRUE(nearMat(m.data(), expected.data(), 16, 1e-6f));

    struct Case {
        float fovy, aspect, zNear, zFar;
    } degenerate[] = {{90, 1, 5, 5}, {0, 1, 0.2f, 1000}, {90, 0, 0.2f, 1000}};
    // Equal near and far, a zero field of view and a zero aspect each put a zero divisor into the
    // terms above. The matrix must come back unchanged, counting values and all.
    for (const Case& c : degenerate) {
        Mat4 d = counting();
        perspectiveProjection(d.data(), c.fovy, c.aspect, c.zNear, c.zFar);
        EXPECT_EQ(d, counting()) << c.fovy << " " << c.aspect << " " << c.zNear << " " << c.zFar;
    }
}

TEST(Matrix, QuaternionWritesOnlyTheRotationBlock) {
    Mat4 m;
    m.fill(7.0f);
    quaternionToMatrix4x4(Quaternion(), m.data());
    // Only the 3x3 block at indices 0-2, 4-6 and 8-10 becomes the identity. The fourth row and
    // column keep the 7 fill.
    const float expected[16] = {1, 0, 0, 7, 0, 1, 0, 7, 0, 0, 1, 7, 7, 7, 7, 7};
    EXPECT_TRUE(nearMat(m.data(), expected, 16, 0.0f));

    // Agrees with the axis-angle matrix of the same turn.
    Mat4 fromQuat = identityMat(), fromAxis = identityMat();
    // The axis (0.6, 0, 0.8) has unit length, so both builders describe the same 40 degree turn.
    quaternionToMatrix4x4(Quaternion::getQuaternionFromAxisAndAngle(vec3f(0.6f, 0, 0.8f), 40),
                          fromQuat.data());
    rotatefDegres(fromAxis.data(), 40, 0.6f, 0, 0.8f);
    EXPECT_TRUE(nearMat(fromQuat.data(), fromAxis.data(), 16, 1e-6f));

    float three[9];
    matrix4x4ToMatrix3x3(counting().data(), three);
    // The upper-left 3x3 block, read column by column, skipping row 3 and column 3.
    const int picked[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(three[i], counting()[picked[i]]);
}

TEST(Matrix, Inverse3x3) {
    const float id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float out[9];
    inverse3x3(id, out);
    EXPECT_TRUE(nearMat(out, id, 9, 0.0f));

    const float a[9] = {2, 0, 1, 1, 3, 0, 0, 1, 4};
    inverse3x3(a, out);
    // a * out in column-major storage must be the identity.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) {
            // Entry (r, c) of a times out: row r of a is a[r], a[3 + r], a[6 + r], and column c of
            // out is out[3c] to out[3c + 2].
            float sum = a[r] * out[3 * c] + a[3 + r] * out[3 * c + 1] + a[6 + r] * out[3 * c + 2];
            EXPECT_NEAR(sum, r == c ? 1.0f : 0.0f, 1e-6f) << "row " << r << " column " << c;
        }

    const float singular[][9] = {
        {1, 0, 3, 2, 0, 4, 5, 0, 6}, // zero row
        {1, 2, 3, 2, 4, 6, 0, 1, 1}, // two proportional columns
    };
    for (const auto& s : singular) {
        // Nines that survive show that a singular input writes nothing to the output.
        float untouched[9] = {9, 9, 9, 9, 9, 9, 9, 9, 9};
        inverse3x3(s, untouched);
        for (float v : untouched)
            EXPECT_EQ(v, 9.0f);
    }
}
