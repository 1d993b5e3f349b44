/*
 * Answers which side of a plane a point lies on, where rays and segments meet planes, and whether
 * a segment crosses a triangle. Every crossing test solves N . (O + D t - P) = 0, giving t = N .
 * (P - O) / (N . D), and then accepts or rejects t by its range and by the sign of N . D. The
 * triangle test reuses that solution for the triangle's own plane and adds a barycentric check. No
 * state is shared between the functions.
 */
#include "Intersections.h"

bool pointOutsideHalfSpace(const vec3f& P, const vec3f& N, const vec3f& X) {
    return vec3f::dotProduct(N, X - P) < 0.0f;
}

bool pointInsideHalfSpace(const vec3f& P, const vec3f& N, const vec3f& X) {
    return vec3f::dotProduct(N, X - P) > 0.0f;
}

bool rayEntersHalfSpace(const vec3f& P, const vec3f& N, const vec3f& O, const vec3f& D, float& t) {
    float denom = vec3f::dotProduct(N, D);
    if (denom == 0.0f) return false;
    t = vec3f::dotProduct(N, P - O) / denom;
    // A positive N . D means the ray moves along N, into the half-space. Example: P at the origin,
    // N = (0, 0, 1), O = (0, 0, -2), D = (0, 0, 1) give denom 1 and t = 2, entering.
    return t >= 0.0f && denom > 0.0f;
}

bool rayLeavesHalfSpace(const vec3f& P, const vec3f& N, const vec3f& O, const vec3f& D, float& t) {
    float denom = vec3f::dotProduct(N, D);
    if (denom == 0.0f) return false;
    t = vec3f::dotProduct(N, P - O) / denom;
    // A negative N . D means the ray moves against N, out of the half-space.
    return t >= 0.0f && denom < 0.0f;
}

bool segmentLeavesHalfSpace(const vec3f& P, const vec3f& N, const vec3f& A, const vec3f& B, float& t) {
    float denom = vec3f::dotProduct(N, B - A);
    if (denom == 0.0f) return false;
    t = vec3f::dotProduct(N, P - A) / denom;
    // t is measured along B - A, so 0..1 keeps the crossing between A and B. Example: A = (0, 0,
    // 1), B = (0, 0, -1), plane z = 0 with N up gives t = 0.5, leaving.
    return t >= 0.0f && t <= 1.0f && denom < 0.0f;
}

bool intersectionRayPlane(const vec3f& P, const vec3f& N, const vec3f& O, const vec3f& D, float& t) {
    float denom = vec3f::dotProduct(N, D);
    if (denom == 0.0f) return false;
    t = vec3f::dotProduct(N, P - O) / denom;
    return t >= 0.0f;
}

bool intersectionRayPlane(const vec3f& P, const vec3f& N, const vec3f& O, const vec3f& D, vec3f& hit,
                          float& t) {
    float denom = vec3f::dotProduct(N, D);
    if (denom == 0.0f) return false;
    t = vec3f::dotProduct(N, P - O) / denom;
    // hit is written even for a negative t, so on a false result it lies behind the origin.
    hit = O + D * t;
    return t >= 0.0f;
}

bool intersectionRayPlane(const vec3f& P, const vec3f& N, const vec3f& O, const vec3f& D, vec3f& hit) {
    float t;
    return intersectionRayPlane(P, N, O, D, hit, t);
}

bool intersectionSegmentPlane(const vec3f& P, const vec3f& N, const vec3f& A, const vec3f& B, float& t) {
    vec3f AB = B - A;
    float denom = vec3f::dotProduct(N, AB);
    if (denom == 0.0f) return false;
    t = vec3f::dotProduct(N, P - A) / denom;
    return t >= 0.0f && t <= 1.0f;
}

bool intersectionSegmentPlane(const vec3f& P, const vec3f& N, const vec3f& A, const vec3f& B, vec3f& hit) {
    vec3f AB = B - A;
    float denom = vec3f::dotProduct(N, AB);
    if (denom == 0.0f) return false;
    float t = vec3f::dotProduct(N, P - A) / denom;
    // hit is written before the range check, so on a false result it lies beyond A or B.
    hit = A + AB * t;
    return t >= 0.0f && t <= 1.0f;
}

bool intersectionSegmentTriangle(vec3f S0, vec3f S1, vec3f T0, vec3f T1, vec3f T2, vec3f& hit) {
    vec3f n = vec3f::crossProduct(T1 - T0, T2 - T1);
    vec3f dir = S1 - S0;
    float denom = vec3f::dotProduct(n, dir);
    if (denom == 0.0f) return false;
    // r is the fraction along S0 S1 at the plane; the normal's length and sign cancel out in this
    // quotient.
    float r = vec3f::dotProduct(n, T0 - S0) / denom;
    if (r < 0.0f || r > 1.0f) return false;
    hit = S0 + dir * r;

    // Barycentric coordinates of hit in the triangle's plane.
    vec3f u = T1 - T0;
    vec3f v = T2 - T0;
    vec3f w = hit - T0;
    float uv = vec3f::dotProduct(u, v);
    float uu = vec3f::dotProduct(u, u);
    float vv = vec3f::dotProduct(v, v);
    float wu = vec3f::dotProduct(w, u);
    float wv = vec3f::dotProduct(w, v);
    // Solves w = s u + q v through the 2 x 2 normal equations. Example: T0 at the origin, u = (1,
    // 0, 0), v = (0, 1, 0), hit (0.25, 0.5, 0): D = -1, s = 0.25, q = 0.5, inside.
    float D = uv * uv - uu * vv;
    float s = (uv * wv - vv * wu) / D;
    float q = (uv * wu - uu * wv) / D;
    return s >= 0.0f && q >= 0.0f && s + q <= 1.0f;
}
