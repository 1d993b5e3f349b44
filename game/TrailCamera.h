#pragma once

#include <list>
#include <utility>

#include "Kelmar.h"
#include "vec3f.h"

// The trailing camera's pieces, kept apart from the draw so they can be checked on their own.

// Seconds of clock the camera lags behind the swimmer.
constexpr float cameraLag = 0.33f;

// Facing of the swimmer for yaw and pitch in degrees; yaw 0 and pitch 0 face -y.
vec3f swimmerFacing(float yawDegrees, float pitchDegrees);
// The swimmer's up: its facing with the pitch a quarter turn further back.
vec3f swimmerUp(float yawDegrees, float pitchDegrees);

// The view direction of this frame: the last one turned towards the facing by a tenth of the
// angle between them, and by the whole excess over 45 degrees at once. Differences of 0.1
// degrees or less are not turned at all (the facing is used as it is).
vec3f smoothForward(const vec3f& lastForward, const vec3f& facing);
// The up of this frame: the last one turned towards the swimmer's up by a fifth of the angle,
// the excess over 45 degrees at once.
vec3f smoothUp(const vec3f& lastUp, const vec3f& up);

// Where the swimmer was cameraLag seconds of clock before the newest sample; drops the samples
// that are no longer needed. With a single sample, or a trail shorter than the lag, the newest
// position is used.
vec3f trailBase(std::list<std::pair<float, Kelmar::SwimmerTransform>>& trail, const vec3f& position);

// The camera of a playing path at its current time. False when every waypoint's ratio is at or
// below the path's progress: the trailing camera stays then.
bool cameraPathPose(const Kelmar::CameraPath& path, vec3f& eye, vec3f& target, vec3f& up);
