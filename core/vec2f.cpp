/*
 * Scales a 2D vector to unit length by dividing each component by its length.
 */
#include "vec2f.h"

#include <cmath>

void vec2f::normalize() {
    float length = std::sqrt(x * x + y * y);
    x /= length;
    y /= length;
}
