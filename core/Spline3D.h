#pragma once

#include <vector>

#include "vec3f.h"

// Closed uniform Catmull-Rom curve through its control points: it wraps from the last point
// back to the first.
class Spline3D {
public:
    std::vector<vec3f> points;

    void addPoint(vec3f p) { points.push_back(p); }
    void addPoint(float x, float y, float z) { points.push_back(vec3f(x, y, z)); }
    int getNbPoints() const { return static_cast<int>(points.size()); }
    // The segment from point i - 1 (t = 0) to point i (t = 1). Needs at least 2 points and
    // i in 0 .. getNbPoints() - 1.
    vec3f interpolate(int i, float t) const;
};
