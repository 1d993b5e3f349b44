#pragma once

#include "vec3f.h"

// Axis-aligned box. Valid when min <= max on every axis; a box inverted on some axis contains
// no point. Every operation visits the six faces in one fixed order, which decides ties:
//   0: x = min.x, 1: y = min.y, 2: x = max.x, 3: y = max.y, 4: z = min.z, 5: z = max.z,
// each with its unit normal pointing into the box.
class AABB {
public:
    // One crossing of a face by a line, kept while lineCollides sorts them.
    struct Intersection {
        vec3f point;
        bool enters;
        float t;
    };

    vec3f min;
    vec3f max;

    // Brace initialisers keep these compiling where a platform header defines min and max macros.
    AABB() : min{0.0f, 0.0f, 0.0f}, max{1.0f, 1.0f, 1.0f} {}
    AABB(vec3f minCorner, vec3f maxCorner) : min{minCorner}, max{maxCorner} {}

    // Faces included.
    bool containsPoint(const vec3f& p) const;
    // Faces excluded.
    bool containsPointExclusive(const vec3f& p) const;
    // Clamps p into the box.
    void slideInside(vec3f& p) const;
    // Where the line through start along direction enters and leaves the box. False when it
    // misses or only grazes a face or an edge, and for a zero direction from strictly inside.
    // A start inside is first stepped back by whole direction lengths until it is not.
    bool lineCollides(const vec3f& start, const vec3f& direction, vec3f& enter, vec3f& leave) const;
    // Whether the move from -> to touches the box. t is a ratio of squared lengths: the entry's
    // when the move enters, negated when it starts inside, the chord middle's otherwise.
    bool segmentCollides(const vec3f& from, const vec3f& to, float& t) const;
    // Whether a move from inside to outside crosses a face; t is the fraction of the move there.
    bool segmentLeaves(const vec3f& from, const vec3f& to, float& t) const;
    // Pushes to back out through the face the path from to back to from leaves by first.
    void slideOutside(const vec3f& from, vec3f& to) const;

    // The face table: reference point and inward unit normal of face i (0..5).
    vec3f facePoint(int i) const { return (i == 0 || i == 1 || i == 4) ? min : max; }
    static vec3f faceNormal(int i);
};
