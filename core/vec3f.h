#pragma once

// Positions, directions and colours. Single precision; every operation evaluates in the
// written order so that equal inputs always give bit-equal points. In the game's world z is up.
class vec3f {
public:
    float x, y, z;

    vec3f() : x(0.0f), y(0.0f), z(0.0f) {}
    vec3f(float x, float y, float z) : x(x), y(y), z(z) {}

    static vec3f crossProduct(const vec3f& a, const vec3f& b) {
        return vec3f(a.y * b.z - b.y * a.z, b.x * a.z - a.x * b.z, a.x * b.y - b.x * a.y);
    }
    static float dotProduct(const vec3f& a, const vec3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

    float sqrLength() const { return x * x + y * y + z * z; }
    // A zero vector is left as it is (callers normalise directions that may vanish).
    void normalize();
    void scalarProduct(float k) {
        x *= k;
        y *= k;
        z *= k;
    }
    void add(const vec3f& o) {
        x += o.x;
        y += o.y;
        z += o.z;
    }

    vec3f& operator+=(const vec3f& o) {
        add(o);
        return *this;
    }
    vec3f& operator-=(const vec3f& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    // Component-wise product.
    vec3f& operator*=(const vec3f& o) {
        x *= o.x;
        y *= o.y;
        z *= o.z;
        return *this;
    }

    vec3f operator+(const vec3f& o) const { return vec3f(x + o.x, y + o.y, z + o.z); }
    vec3f operator-(const vec3f& o) const { return vec3f(x - o.x, y - o.y, z - o.z); }
    // Component-wise product.
    vec3f operator*(const vec3f& o) const { return vec3f(x * o.x, y * o.y, z * o.z); }
    vec3f operator*(const float& k) const { return vec3f(x * k, y * k, z * k); }
    vec3f operator/(const float& k) const { return vec3f(x / k, y / k, z / k); }
    // Adds the value to each of the three components: (1, 2, 3) + 1 is (2, 3, 4), not a step of
    // length 1 along the vector (for that: normalise, scale by k, add).
    vec3f operator+(float k) const { return vec3f(x + k, y + k, z + k); }

    // Exact comparison: the collision-mesh builder relies on bit-equal points.
    bool operator==(const vec3f& o) const { return x == o.x && y == o.y && z == o.z; }
};
