/*
 * Helpers for the trailing camera: the swimmer's facing and up from yaw and pitch, per-frame
 * easing of the view towards them, the lagged trail point the camera follows, and a scripted
 * path's pose. Only trailBase changes its argument, by trimming the trail.
 */
#include "TrailCamera.h"

#include <cmath>
#include <iterator>

#include "Diagnostics.h"
#include "Quaternion.h"

namespace {
// Radians per degree: multiplying converts degrees to radians, and dividing converts back.
constexpr float degree = 0.017453292f;
}

vec3f swimmerFacing(float yawDegrees, float pitchDegrees) {
    float y = yawDegrees * degree;
    float p = pitchDegrees * degree;
    // Yaw 90 and pitch 0 give (1, 0, 0); pitch 90 gives (0, 0, -1), straight down.
    return vec3f(std::sin(y) * std::cos(p), -std::cos(y) * std::cos(p), -std::sin(p));
}

vec3f swimmerUp(float yawDegrees, float pitchDegrees) {
    float y = yawDegrees * degree;
    float p = pitchDegrees * degree;
    return vec3f(std::sin(y) * std::sin(p), -std::cos(y) * std::sin(p), std::cos(p));
}

vec3f smoothForward(const vec3f& lastForward, const vec3f& facing) {
    // Identical vectors have a zero cross product, which gives no usable axis.
    if (facing == lastForward) {
        diagnosticLine(DiagnosticStream::out, "chelou");
        return facing;
    }
    vec3f axis = vec3f::crossProduct(lastForward, facing);
    float theta = std::acos(vec3f::dotProduct(facing, lastForward)) / degree;
    if (std::isnan(theta)) diagnosticLine(DiagnosticStream::out, "chelou2");
    // Also catches a NaN theta, which comes from a dot product rounding past ±1.
    if (!(theta > 0.1f)) return facing;
    // Theta 30 turns 3 degrees; theta 60 turns 6 + 15 = 21.
    float a = theta <= 45.0f ? theta / 10.0f : theta / 10.0f + (theta - 45.0f);
    Quaternion turn;
    turn.fromAxisAndAngle(axis, a);
    vec3f turned = lastForward;
    turn.applyRotation(turned);
    return turned;
}

vec3f smoothUp(const vec3f& lastUp, const vec3f& up) {
    // Both the axis and the angle are reversed from smoothForward, which together still turn
    // lastUp towards up.
    vec3f axis = vec3f::crossProduct(up, lastUp);
    float phi = std::acos(vec3f::dotProduct(lastUp, up)) / degree;
    if (!(phi > 0.1f)) return up;
    float b = phi <= 45.0f ? -phi / 5.0f : -(phi / 5.0f + (phi - 45.0f));
    Quaternion turn;
    turn.fromAxisAndAngle(axis, b);
    vec3f turned = lastUp;
    turn.applyRotation(turned);
    turned.normalize();
    return turned;
}

vec3f trailBase(std::list<std::pair<float, Kelmar::SwimmerTransform>>& trail, const vec3f& position) {
    if (trail.size() <= 1) return position;
    float last = trail.back().first;
    // Drops the oldest sample while the next one is itself more than cameraLag older than the
    // newest, so the lagged time falls between the first two samples; at least two samples are
    // kept.
    while (trail.size() > 2 && last - std::next(trail.begin())->first > cameraLag)
        trail.pop_front();
    auto first = trail.begin();
    auto second = std::next(first);
    if (!(last - first->first > cameraLag)) return position;
    // With times 0, 0.2 and 0.5: f = (0.5 - 0 - 0.33) / 0.2 = 0.85 along the first gap.
    float f = (last - first->first - cameraLag) / (second->first - first->first);
    return first->second.position + (second->second.position - first->second.position) * f;
}

bool cameraPathPose(const Kelmar::CameraPath& path, vec3f& eye, vec3f& target, vec3f& up) {
    // A zero duration gives an infinite or NaN ratio that no timeRatio exceeds, so the result is
    // false.
    float r = path.time / path.duration;
    const auto& w = path.waypoints;
    for (size_t i = 0; i < w.size(); ++i) {
        if (!(w[i].timeRatio > r)) continue;
        if (i == 0) {
            eye = w[0].eye;
            target = w[0].target;
            up = w[0].up;
            return true;
        }
        const auto& a = w[i - 1];
        const auto& b = w[i];
        float f = (r - a.timeRatio) / (b.timeRatio - a.timeRatio);
        eye = a.eye + (b.eye - a.eye) * f;
        target = a.target + (b.target - a.target) * f;
        up = a.up + (b.up - a.up) * f;
        return true;
    }
    return false;
}
