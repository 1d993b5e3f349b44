#pragma once

#include "FlatCollideMesh.h"
#include "LineEquation.h"
#include "ObjectApp.h"
#include "vec2f.h"

// A placed object on the plane of the car scenes that remembers where it stood at the last
// prepare() and carries a flat collision outline in its mesh's own units. Outline points are
// placed by the object's position, scale and anchor and by an angle the caller passes: the
// object's own orientation is a per-draw accumulator and says nothing about its heading.
class FlatObject : public ObjectApp {
public:
    float previousX = 0.0f, previousY = 0.0f;
    // Not owned. Null means the object has no outline: nothing crosses it.
    FlatCollideMesh* collideMesh = nullptr;

    FlatObject() = default;
    FlatObject(float x, float y, float z, Object3D* mesh, Texture* texture);

    // Position, mesh and texture; scale (1, 1, 1) and anchor (0, 0, 0). Orientation, previous
    // position and outline are kept.
    void init(float x, float y, float z, Object3D* mesh, Texture* texture);
    void setCollideMesh(FlatCollideMesh* mesh) { collideMesh = mesh; }
    float getAnchorX() const { return anchor.x; }
    float getAnchorY() const { return anchor.y; }

    // Called once per frame after the object has been moved.
    void prepare();

    // World position of a local outline point: relative to the anchor, scaled, turned
    // counter-clockwise by the angle and moved to the position. The anchor itself maps to the
    // position exactly.
    void findAbsolutePoint(float* outX, float* outY, float localX, float localY, float degrees) const;
    void findAbsolutePoint(float* outX, float* outY, float localX, float localY, float sinA,
                           float cosA) const;
    // The same, placed at the position of the last prepare().
    void findPreviousAbsolutePoint(float* outX, float* outY, float localX, float localY, float sinA,
                                   float cosA) const;

    // Whether the move from (x1, y1) to (x2, y2) crosses the outline turned by degrees. A move
    // must come from outside a circle to hit it; segments are crossed in either direction and
    // touching only at an end does not count.
    bool pointThroughCollideMesh(float x1, float y1, float x2, float y2, float degrees) const;
    // Object-against-object contact is not modelled: never a contact.
    bool centerThroughCollideMesh(const FlatObject& other) const;

    // a.x <= b.x. Whether the segment a-b passes strictly inside the circle between its ends;
    // line is its equation when it is not vertical.
    bool segmentThroughCircle(const vec2f& a, const vec2f& b, const LineEquation& line, const vec2f& centre,
                              const float& radius, float) const;
    // Segment a-b (a.x <= b.x, direction d, equation line unless vertical) against segment p-q
    // (p.x <= q.x). Strict: end points touching, parallel and collinear segments never count.
    bool segmentsIntersectFromS1(const vec2f& a, const vec2f& b, const vec2f& p, const vec2f& q,
                                 const vec2f& d, const LineEquation& line) const;

private:
    void placePoint(float* outX, float* outY, float px, float py, float localX, float localY, float sinA,
                    float cosA) const;
};
