/*
 * Quaternion arithmetic with w as the scalar: construction from an axis and angle or from two
 * directions, Hamilton products, rotation of vectors and spherical interpolation. The products
 * overwrite this in place through temporaries, since every new component reads all the old ones.
 */
#include "Quaternion.h"

#include <cmath>

namespace {
const float degreesToRadians = 0.017453292f;
// Above this cosine the two orientations are blended linearly: sin(omega) is too small to divide by.
const float linearBlendCosine = 0.9999f;
} // namespace

void Quaternion::normalize() {
    float length = std::sqrt(x * x + y * y + z * z + w * w);
    x /= length;
    y /= length;
    z /= length;
    w /= length;
}

void Quaternion::asUnary() {
    float d = 1.0f - x * x - y * y - z * z;
    // A vector part longer than 1 leaves no real root, so w is set to 0 instead.
    if (d < 0.0f)
        w = 0.0f;
    else
        w = -std::sqrt(d);
}

void Quaternion::multiplyWith(Quaternion q) {
    float nx = x * q.w + w * q.x + y * q.z - z * q.y;
    float ny = y * q.w + w * q.y + z * q.x - x * q.z;
    float nz = z * q.w + w * q.z + x * q.y - y * q.x;
    float nw = w * q.w - x * q.x - y * q.y - z * q.z;
    x = nx;
    y = ny;
    z = nz;
    w = nw;
}

// Product with the pure quaternion (v, 0), the Hamilton product with the q.w terms dropped.
void Quaternion::multiplyWith(vec3f v) {
    float nx = w * v.x + y * v.z - z * v.y;
    float ny = w * v.y + z * v.x - x * v.z;
    float nz = w * v.z + x * v.y - y * v.x;
    float nw = -x * v.x - y * v.y - z * v.z;
    x = nx;
    y = ny;
    z = nz;
    w = nw;
}

void Quaternion::applyRotation(vec3f& v) const {
    // Computes q v q*, whose vector part is v rotated; for a unit quaternion the conjugate is its
    // inverse.
    Quaternion conjugate(-x, -y, -z, w);
    conjugate.normalize();
    Quaternion r = *this;
    r.multiplyWith(v);
    r.multiplyWith(conjugate);
    v = vec3f(r.x, r.y, r.z);
}

void Quaternion::fromAxisAndAngle(vec3f axis, float angleDegrees) {
    // Half the angle goes into the quaternion: 180 degrees about z gives about (0, 0, 1, 0).
    float h = angleDegrees * degreesToRadians * 0.5f;
    float s = std::sin(h);
    x = s * axis.x;
    y = s * axis.y;
    z = s * axis.z;
    w = std::cos(h);
}

Quaternion Quaternion::getQuaternionFromAxisAndAngle(vec3f axis, float angleDegrees) {
    Quaternion q;
    q.fromAxisAndAngle(axis, angleDegrees);
    return q;
}

Quaternion Quaternion::fromTo(const vec3f& a, const vec3f& b) {
    vec3f c = vec3f::crossProduct(a, b);
    // For unit a and b this normalises to the half-way quaternion: a = (1, 0, 0), b = (0, 1, 0)
    // give (0, 0, 0.7071, 0.7071), 90 degrees about z. Opposite directions make every component 0.
    Quaternion q(c.x, c.y, c.z, vec3f::dotProduct(a, b) + 1.0f);
    q.normalize();
    return q;
}

Quaternion Quaternion::grassman(const Quaternion& p, const Quaternion& q) {
    vec3f pv(p.x, p.y, p.z);
    vec3f qv(q.x, q.y, q.z);
    // Taking qv x pv in this order makes the result q * p, not p * q.
    vec3f c = vec3f::crossProduct(qv, pv);
    return Quaternion(p.w * q.x + q.w * p.x + c.x, p.w * q.y + q.w * p.y + c.y, p.w * q.z + q.w * p.z + c.z,
                      p.w * q.w - vec3f::dotProduct(pv, qv));
}

Quaternion Quaternion::slerp(Quaternion from, Quaternion to, float t) {
    if (t <= 0.0f) return from;
    if (t >= 1.0f) return to;
    float cosOmega = from.dotProductWith(to);
    // q and -q are the same orientation: take the short way round.
    if (cosOmega < 0.0f) {
        to = Quaternion(-to.x, -to.y, -to.z, -to.w);
        cosOmega = -cosOmega;
    }
    float k0, k1;
    // Example: cosOmega 0 and t = 0.5 give omega = pi/2 and k0 = k1 = 0.7071.
    if (cosOmega > linearBlendCosine) {
        k0 = 1.0f - t;
        k1 = t;
    } else {
        float sinOmega = std::sqrt(1.0f - cosOmega * cosOmega);
        float omega = std::atan2(sinOmega, cosOmega);
        k0 = std::sin((1.0f - t) * omega) / sinOmega;
        k1 = std::sin(t * omega) / sinOmega;
    }
    return Quaternion(k0 * from.x + k1 * to.x, k0 * from.y + k1 * to.y, k0 * from.z + k1 * to.z,
                      k0 * from.w + k1 * to.w);
}
