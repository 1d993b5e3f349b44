/*
 * Column-major 4 x 4 and 3 x 3 helpers for products, rotations, projection, quaternion conversion
 * and a 3 x 3 inverse. Each works on arrays owned by the caller and keeps no state. The functions
 * that read and write the same matrix copy it first, because mulMat writes its output while still
 * reading its inputs.
 */
#include "Matrix.h"

#include <cmath>
#include <cstring>

namespace {
const float degreesToRadians = 0.017453292f;
}

void identity(float* m) {
    // Indices 0, 5, 10 and 15, the only ones divisible by 5, are the diagonal.
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void mulMat(const float* a, const float* b, float* out) {
    // Column i of out is a applied to column i of b.
    for (int i = 0; i < 4; ++i)
        for (int r = 0; r < 4; ++r)
            out[4 * i + r] = a[r] * b[4 * i] + a[4 + r] * b[4 * i + 1] + a[8 + r] * b[4 * i + 2] +
                             a[12 + r] * b[4 * i + 3];
}

void mulMatSafe(const float* a, const float* b, float* out) {
    float tmp[16];
    mulMat(a, b, tmp);
    std::memcpy(out, tmp, sizeof tmp);
}

void rotatef(float* m, float angle, float x, float y, float z) {
    float c = std::cos(angle);
    float s = std::sin(angle);
    float t = 1.0f - c;
    // Axis-angle rotation laid out column by column; it is a rotation only for an axis of length
    // 1. Example: angle pi/2 about (0, 0, 1) gives c = 0, s = 1 and first column (0, 1, 0), so x
    // turns into y.
    const float r[16] = {x * x * t + c,
                         x * y * t + z * s,
                         x * z * t - y * s,
                         0.0f,
                         x * y * t - z * s,
                         y * y * t + c,
                         y * z * t + x * s,
                         0.0f,
                         x * z * t + y * s,
                         y * z * t - x * s,
                         z * z * t + c,
                         0.0f,
                         0.0f,
                         0.0f,
                         0.0f,
                         1.0f};
    // mulMat must not write into one of its inputs, so it reads m from this copy.
    float copy[16];
    std::memcpy(copy, m, sizeof copy);
    mulMat(r, copy, m);
}

void rotatefDegres(float* m, float angle, float x, float y, float z) {
    rotatef(m, angle * degreesToRadians, x, y, z);
}

void mulVectorMatrix(float* x, float* y, float* z, const float* m) {
    // The inputs are copied because x, y and z are overwritten one by one; the fourth terms come
    // from the bottom row, zero in an affine matrix.
    float vx = *x, vy = *y, vz = *z;
    *x = m[0] * vx + m[1] * vy + m[2] * vz + m[3];
    *y = m[4] * vx + m[5] * vy + m[6] * vz + m[7];
    *z = m[8] * vx + m[9] * vy + m[10] * vz + m[11];
}

void mulVector4Matrix(float& x, float& y, float& z, float& w, const float* m) {
    float v[4] = {x, y, z, w};
    float o[4];
    for (int i = 0; i < 4; ++i)
        o[i] = m[4 * i] * v[0] + m[4 * i + 1] * v[1] + m[4 * i + 2] * v[2] + m[4 * i + 3] * v[3];
    x = o[0];
    y = o[1];
    z = o[2];
    w = o[3];
}

void transpose(float* m) {
    // Only pairs below the diagonal are visited, so each element is swapped exactly once.
    for (int c = 0; c < 4; ++c)
        for (int r = c + 1; r < 4; ++r) {
            float tmp = m[4 * c + r];
            m[4 * c + r] = m[4 * r + c];
            m[4 * r + c] = tmp;
        }
}

void perspectiveProjection(float* m, float fovyDegrees, float aspect, float zNear, float zFar) {
    float h = (fovyDegrees / 2.0f) * degreesToRadians;
    float s = std::sin(h);
    float depth = zFar - zNear;
    if (depth == 0.0f || s == 0.0f || aspect == 0.0f) return;
    // cot is the cotangent of half the field of view: 90 degrees gives h = 45 degrees and cot = 1,
    // and aspect 4/3 then gives m[0] = 0.75.
    float cot = std::cos(h) / s;
    m[0] = cot / aspect;
    m[5] = cot;
    m[10] = -(zFar + zNear) / depth;
    // Copies -z into w, so the later divide by w gives the perspective.
    m[11] = -1.0f;
    m[14] = zFar * (zNear * -2.0f) / depth;
    m[15] = 0.0f;
}

void quaternionToMatrix4x4(const Quaternion& q, float* m) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    // Rotation matrix of a unit quaternion in column-major order (m[1] is row 1, column 0); row 3
    // and the translation are left as they were.
    m[0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
    m[1] = 2.0f * x * y + 2.0f * z * w;
    m[2] = 2.0f * x * z - 2.0f * y * w;
    m[4] = 2.0f * x * y - 2.0f * z * w;
    m[5] = 1.0f - 2.0f * x * x - 2.0f * z * z;
    m[6] = 2.0f * y * z + 2.0f * x * w;
    m[8] = 2.0f * x * z + 2.0f * y * w;
    m[9] = 2.0f * y * z - 2.0f * x * w;
    m[10] = 1.0f - 2.0f * x * x - 2.0f * y * y;
}

void matrix4x4ToMatrix3x3(const float* src, float* dst) {
    // Keeps rows 0..2 of columns 0..2, still column-major.
    static const int pick[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
    for (int i = 0; i < 9; ++i)
        dst[i] = src[pick[i]];
}

void inverse3x3(const float* src, float* dst) {
    const float* s = src;
    float det = s[0] * s[4] * s[8] + s[1] * s[5] * s[6] + s[2] * s[3] * s[7] -
                (s[2] * s[4] * s[6] + s[0] * s[7] * s[5] + s[3] * s[1] * s[8]);
    if (det == 0.0f) return;
    // The whole adjugate is computed before dst is written, so dst may be the same array as src.
    const float a[9] = {s[4] * s[8] - s[5] * s[7], s[2] * s[7] - s[1] * s[8], s[1] * s[5] - s[2] * s[4],
                        s[5] * s[6] - s[3] * s[8], s[0] * s[8] - s[2] * s[6], s[2] * s[3] - s[0] * s[5],
                        s[3] * s[7] - s[4] * s[6], s[1] * s[6] - s[0] * s[7], s[0] * s[4] - s[1] * s[3]};
    float inv = 1.0f / det;
    for (int i = 0; i < 9; ++i)
        dst[i] = a[i] * inv;
}
