/*
 * Evaluates one segment of a closed Catmull-Rom curve from the four control points around it,
 * wrapping indices past either end.
 */
#include "Spline3D.h"

vec3f Spline3D::interpolate(int i, float t) const {
    const int n = getNbPoints();
    int i0 = i - 2;
    // For i = 0 this gives n - 2 and for i = 1 it gives n - 1, the two points before the segment.
    if (i0 < 0) i0 = i + n - 2;
    int i1 = i - 1;
    if (i1 < 0) i1 = n - 1;
    const vec3f& p0 = points[i0];
    const vec3f& p1 = points[i1];
    const vec3f& p2 = points[i];
    const vec3f& p3 = points[(i + 1) % n];

    float t2 = t * t;
    float t3 = t2 * t;
    // Cubic in t that equals a1 at t = 0 and a2 at t = 1.
    auto blend = [&](float a0, float a1, float a2, float a3) {
        return t3 * (1.5f * a1 + 0.5f * a3 - 1.5f * a2 - 0.5f * a0) +
               t2 * (2.0f * a2 + a0 - 2.5f * a1 - 0.5f * a3) + t * (0.5f * a2 - 0.5f * a0) + a1;
    };
    return vec3f(blend(p0.x, p1.x, p2.x, p3.x), blend(p0.y, p1.y, p2.y, p3.y), blend(p0.z, p1.z, p2.z, p3.z));
}
