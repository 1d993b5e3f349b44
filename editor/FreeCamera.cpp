/*
 * Turns and moves the editor's free camera: look changes yaw and pitch by mouse pixels, update
 * looks first and then moves along the new forward, right and z, and placeFrom derives the angles
 * from an eye and a target. Forward and up come from the diver's swimmerFacing and swimmerUp, so
 * the angles mean the same as the diver's.
 */
#include "FreeCamera.h"

#include <algorithm>
#include <cmath>

#include "TrailCamera.h"

namespace {

constexpr float degree = 0.017453292f;

float finiteOrZero(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

// Maps any finite angle into [0, 360): -90 gives 270, 720 gives 0.
float wrapDegrees(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360;
    // -0.00001 + 360 rounds to 360 in single precision.
    return a >= 360 ? 0 : a;
}

} // namespace

void FreeCamera::look(vec2f delta) {
    yaw = wrapDegrees(yaw - finiteOrZero(delta.x) * degreesPerPixel);
    pitch = std::clamp(pitch - finiteOrZero(delta.y) * degreesPerPixel, -pitchLimit, pitchLimit);
}

void FreeCamera::update(float dt, float forwardAmount, float strafe, float rise, vec2f lookDelta, bool fast) {
    look(lookDelta);
    if (!(dt > 0) || !std::isfinite(dt)) return;
    vec3f amounts(std::clamp(finiteOrZero(forwardAmount), -1.0f, 1.0f),
                  std::clamp(finiteOrZero(strafe), -1.0f, 1.0f), std::clamp(finiteOrZero(rise), -1.0f, 1.0f));
    // W and D together go as fast as W alone.
    const float length = std::sqrt(amounts.sqrLength());
    // W and D both at 1 give a length of about 1.414, so each becomes about 0.707.
    if (length > 1) amounts = amounts / length;
    const vec3f step = forward() * amounts.x + right() * amounts.y + vec3f(0, 0, 1) * amounts.z;
    position += step * (speed * (fast ? fastFactor : 1.0f) * dt);
}

void FreeCamera::placeFrom(const vec3f& eye, const vec3f& target) {
    position = eye;
    const vec3f d = target - eye;
    const float flat = std::sqrt(d.x * d.x + d.y * d.y);
    if (flat == 0 && d.z == 0) return;
    // swimmerFacing is (sin yaw cos pitch, -cos yaw cos pitch, -sin pitch).
    if (flat > 0) yaw = wrapDegrees(std::atan2(d.x, -d.y) / degree);
    pitch = std::clamp(std::atan2(-d.z, flat) / degree, -pitchLimit, pitchLimit);
}

vec3f FreeCamera::forward() const {
    return swimmerFacing(yaw, pitch);
}

vec3f FreeCamera::right() const {
    const float y = yaw * degree;
    return vec3f(-std::cos(y), -std::sin(y), 0);
}

vec3f FreeCamera::up() const {
    return swimmerUp(yaw, pitch);
}
