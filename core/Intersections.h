#pragma once

#include "vec3f.h"

// Plane and half-space tests. P is a point on the plane and N its normal (not necessarily unit);
// the half-space is the side N points into. O, D: ray origin and direction; A, B: segment ends.
// A ray or segment parallel to the plane (denominator exactly 0) gives false and leaves the
// outputs untouched.

// N . (X - P) < 0
bool pointOutsideHalfSpace(const vec3f& P, const vec3f& N, const vec3f& X);
// N . (X - P) > 0
bool pointInsideHalfSpace(const vec3f& P, const vec3f& N, const vec3f& X);
// t is written whenever the ray is not parallel; true when t >= 0 and the ray goes inwards.
bool rayEntersHalfSpace(const vec3f& P, const vec3f& N, const vec3f& O, const vec3f& D, float& t);
// t is written whenever the ray is not parallel; true when t >= 0 and the ray goes outwards.
bool rayLeavesHalfSpace(const vec3f& P, const vec3f& N, const vec3f& O, const vec3f& D, float& t);
// t is written whenever the segment is not parallel; true when 0 <= t <= 1 and it goes outwards.
bool segmentLeavesHalfSpace(const vec3f& P, const vec3f& N, const vec3f& A, const vec3f& B, float& t);
// t is written whenever the ray is not parallel; true when t >= 0.
bool intersectionRayPlane(const vec3f& P, const vec3f& N, const vec3f& O, const vec3f& D, float& t);
// hit = O + D t is written whenever the ray is not parallel; true when t >= 0.
bool intersectionRayPlane(const vec3f& P, const vec3f& N, const vec3f& O, const vec3f& D, vec3f& hit);
bool intersectionRayPlane(const vec3f& P, const vec3f& N, const vec3f& O, const vec3f& D, vec3f& hit,
                          float& t);
// hit = A + (B - A) t is written whenever the segment is not parallel; true when 0 <= t <= 1.
bool intersectionSegmentPlane(const vec3f& P, const vec3f& N, const vec3f& A, const vec3f& B, vec3f& hit);
bool intersectionSegmentPlane(const vec3f& P, const vec3f& N, const vec3f& A, const vec3f& B, float& t);
// Whether segment S0 S1 meets triangle T0 T1 T2, edges and corners included. hit is written
// when the segment meets the triangle's plane within the segment. A segment lying in the
// plane never meets it.
bool intersectionSegmentTriangle(vec3f S0, vec3f S1, vec3f T0, vec3f T1, vec3f T2, vec3f& hit);
