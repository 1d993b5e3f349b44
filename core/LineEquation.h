#pragma once

#include "vec2f.h"

// The non-vertical 2D line y = a x + b. Vertical or parallel lines divide by zero: callers avoid them.
class LineEquation {
public:
    float a, b;

    LineEquation(float a, float b) : a(a), b(b) {}

    float getA() const { return a; }
    float getB() const { return b; }
    float getYFromX(const float& x) const { return a * x + b; }
    float getXFromY(const float& y) const { return (y - b) / a; }

    // Replaces this line by the one through point along direction.
    void getEquationFromVectorAndPoint(const vec2f& direction, const vec2f& point);
    // Foot of the perpendicular from p onto this line.
    vec2f getOrthogonalLineIntersectionFromPoint(const vec2f& p) const;
    // x where this line meets other.
    float getIntersectX(const LineEquation& other) const;
};
