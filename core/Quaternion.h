#pragma once

#include "vec3f.h"

// Orientation stored vector part first, scalar last; the identity is (0, 0, 0, 1).
class Quaternion {
public:
    float x, y, z, w;

    Quaternion() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
    Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    // No guard: a zero quaternion becomes NaN.
    void normalize();
    // Rebuilds w (the negative root) for files that store only the vector part of a rotation.
    void asUnary();
    float dotProductWith(Quaternion q) const { return x * q.x + y * q.y + z * q.z + w * q.w; }
    // this = this * q (Hamilton product).
    void multiplyWith(Quaternion q);
    // this = this * (v, 0).
    void multiplyWith(vec3f v);
    // Rotates v in place by this unit quaternion.
    void applyRotation(vec3f& v) const;
    // The angle is in degrees. The axis is used as given, not normalised: pass a unit axis.
    void fromAxisAndAngle(vec3f axis, float angleDegrees);

    static Quaternion getQuaternionFromAxisAndAngle(vec3f axis, float angleDegrees);
    // Shortest arc from direction a to direction b; opposite directions give NaN.
    static Quaternion fromTo(const vec3f& a, const vec3f& b);
    // The Hamilton product q * p: composing with it applies p first, then q.
    static Quaternion grassman(const Quaternion& p, const Quaternion& q);
    // t <= 0 gives from, t >= 1 gives to; the result is not renormalised.
    static Quaternion slerp(Quaternion from, Quaternion to, float t);
};
