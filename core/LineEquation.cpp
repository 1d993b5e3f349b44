/*
 * Builds a line from a point and a direction, projects points onto it and intersects it with
 * another, dividing by slopes.
 */
#include "LineEquation.h"

void LineEquation::getEquationFromVectorAndPoint(const vec2f& direction, const vec2f& point) {
    a = direction.y * (1.0f / direction.x);
    b = point.y - a * point.x;
}

vec2f LineEquation::getOrthogonalLineIntersectionFromPoint(const vec2f& p) const {
    // Equates this line with the perpendicular y = -x / a + p.y + p.x / a through p and solves for
    // x.
    float x = (p.y + p.x / a - b) / (a + 1.0f / a);
    return vec2f(x, a * x + b);
}

float LineEquation::getIntersectX(const LineEquation& other) const {
    return (other.b - b) / (a - other.a);
}
