#pragma once

// A 2D value: screen positions, flat outlines and other planar quantities.
class vec2f {
public:
    float x, y;

    vec2f() : x(0.0f), y(0.0f) {}
    vec2f(float x, float y) : x(x), y(y) {}

    void scalarProduct(float k) {
        x *= k;
        y *= k;
    }
    // No guard: a zero vector becomes NaN.
    void normalize();

    vec2f operator+(const vec2f& o) const { return vec2f(x + o.x, y + o.y); }
    vec2f operator-(const vec2f& o) const { return vec2f(x - o.x, y - o.y); }
    vec2f operator*(const float& k) const { return vec2f(x * k, y * k); }

    static float sqrLength(vec2f v) { return v.x * v.x + v.y * v.y; }
    static float sqrDist(vec2f a, vec2f b) { return sqrLength(a - b); }
};
