// Shared with the Direct3D 12 edition: no OpenGL.
#include "World.h"

#include "Matrix.h"

#include <cmath>

namespace {

void appendRight(float* modelView, const float* m) {
    mulMatSafe(modelView, m, modelView);
}

} // namespace

void World::loadIdentityModelView() {
    identity(modelView);
}

void World::loadIdentityProjection() {
    identity(projection);
}

// 0.017453292519943 is pi / 180, so h is half the vertical angle in radians. For example, 90
// degrees gives h = 45 degrees and cot = 1, so with aspect 16/9 projection[0] is 0.5625. A zero
// depth, angle or aspect leaves the matrix untouched. Only six entries are written, so
// loadIdentityProjection() must come first.
void World::perspectiveProjection(float fovyDegrees, float aspect, float zNear, float zFar) {
    const float h = static_cast<float>((fovyDegrees / 2) * 0.017453292519943);
    const float s = std::sin(h);
    const float depth = zFar - zNear;
    if (depth == 0 || s == 0 || aspect == 0) return;
    const float cot = std::cos(h) / s;
    projection[0] = cot / aspect;
    projection[5] = cot;
    projection[10] = -(zFar + zNear) / depth;
    projection[11] = -1;
    projection[14] = zFar * (zNear * -2) / depth;
    projection[15] = 0;
}

// Writes only six entries and leaves [11] and [15] as they were, so after a perspective projection
// the identity must be loaded first. For example, left 0 and right 800 give [0] = 0.0025 and [12]
// = -1.
void World::orthographicProjection(float left, float right, float bottom, float top, float zNear,
                                   float zFar) {
    projection[0] = 2 / (right - left);
    projection[5] = 2 / (top - bottom);
    projection[10] = -2 / (zFar - zNear);
    projection[12] = -(right + left) / (right - left);
    projection[13] = -(top + bottom) / (top - bottom);
    projection[14] = -(zFar + zNear) / (zFar - zNear);
}

// Replaces modelView rather than composing with it. The side axis s = f x up and the true up u = s
// x f fill rows 0 and 1 and -f fills row 2 (indices 0, 4, 8 are row 0). The matrix is then
// multiplied with a translation by -eye.
void World::lookAt(float eyeX, float eyeY, float eyeZ, float centerX, float centerY, float centerZ, float upX,
                   float upY, float upZ) {
    vec3f f(centerX - eyeX, centerY - eyeY, centerZ - eyeZ);
    f.normalize();
    vec3f s = vec3f::crossProduct(f, vec3f(upX, upY, upZ));
    s.normalize();
    vec3f u = vec3f::crossProduct(s, f);
    u.normalize();

    float m[16];
    identity(m);
    m[0] = s.x;
    m[4] = s.y;
    m[8] = s.z;
    m[1] = u.x;
    m[5] = u.y;
    m[9] = u.z;
    m[2] = -f.x;
    m[6] = -f.y;
    m[10] = -f.z;
    float t[16];
    identity(t);
    t[12] = -eyeX;
    t[13] = -eyeY;
    t[14] = -eyeZ;
    mulMat(m, t, modelView);
}

// Row 2 negated, which right after lookAt() is the normalized view direction f; getUp() reads row
// 1, the u of lookAt().
vec3f World::getForward() const {
    return vec3f(-modelView[2], -modelView[6], -modelView[10]);
}

vec3f World::getUp() const {
    return vec3f(modelView[1], modelView[5], modelView[9]);
}

void World::translate(float x, float y, float z) {
    float t[16];
    identity(t);
    t[12] = x;
    t[13] = y;
    t[14] = z;
    appendRight(modelView, t);
}

void World::rotX(float a) {
    const float c = std::cos(a), s = std::sin(a);
    float r[16];
    identity(r);
    r[5] = c;
    r[9] = -s;
    r[6] = s;
    r[10] = c;
    appendRight(modelView, r);
}

void World::rotY(float a) {
    const float c = std::cos(a), s = std::sin(a);
    float r[16];
    identity(r);
    r[0] = c;
    r[8] = s;
    r[2] = -s;
    r[10] = c;
    appendRight(modelView, r);
}

void World::rotZ(float a) {
    const float c = std::cos(a), s = std::sin(a);
    float r[16];
    identity(r);
    r[0] = c;
    r[4] = -s;
    r[1] = s;
    r[5] = c;
    appendRight(modelView, r);
}

void World::rotation(float angle, float x, float y, float z) {
    // rotatef multiplies on the left; applied to the identity it yields the bare rotation.
    float r[16];
    identity(r);
    rotatef(r, angle, x, y, z);
    appendRight(modelView, r);
}

void World::rotationDegrees(float angle, float x, float y, float z) {
    rotation(static_cast<float>(angle * 0.017453292519943), x, y, z);
}

// Must run after projection or modelView change, since both tests use only the stored planes.
// row(r, k) reads row r, column k of the column-major product. Row 3 plus or minus row r gives the
// pairs: 0 left, 1 right, 2 top, 3 bottom, 4 far, 5 near.
void World::updateFrustum() {
    float c[16];
    mulMat(projection, modelView, c);
    auto row = [&c](int r, int k) { return c[4 * k + r]; };
    auto plane = [&row](int r, float sign) {
        return extractPlane(row(3, 0) + sign * row(r, 0), row(3, 1) + sign * row(r, 1),
                            row(3, 2) + sign * row(r, 2), row(3, 3) + sign * row(r, 3));
    };
    frustum[0] = plane(0, 1);
    frustum[1] = plane(0, -1);
    frustum[2] = plane(1, -1);
    frustum[3] = plane(1, 1);
    frustum[4] = plane(2, -1);
    frustum[5] = plane(2, 1);
}

// Dividing by the normal's length makes a*x + b*y + c*z + d a signed distance, positive on the
// inner side.
World::Plane World::extractPlane(float a, float b, float c, float d) {
    const float length = std::sqrt(a * a + b * b + c * c);
    return Plane{a / length, b / length, c / length, d / length};
}

// Rejects a sphere only when it lies wholly outside one plane. With radius 1, a distance of -1
// rejects it and -0.9 keeps it.
bool World::sphereInFrustum(float x, float y, float z, float radius) const {
    for (const Plane& p : frustum)
        if (p.a * x + p.b * y + p.c * z + p.d <= -radius) return false;
    return true;
}

// A point lying exactly on a plane (distance 0) counts as inside.
bool World::PointInFrustum(float x, float y, float z) const {
    for (const Plane& p : frustum)
        if (p.a * x + p.b * y + p.c * z + p.d < 0) return false;
    return true;
}
