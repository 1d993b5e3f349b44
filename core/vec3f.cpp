/*
 * Scales a 3D vector to unit length; (3, 0, 4) becomes (0.6, 0, 0.8).
 */
#include "vec3f.h"

#include <cmath>

void vec3f::normalize() {
    float sqr = sqrLength();
    if (sqr == 0.0f) return;
    float length = std::sqrt(sqr);
    x /= length;
    y /= length;
    z /= length;
}
