/*
 * Places the local points of an object's outline in the world, and tests whether a straight move
 * crosses that outline of circles and segments. placePoint does the placing for both the current
 * position and the one recorded by prepare(), so prepare() must run after each move for the
 * previous position to mean the last frame. pointThroughCollideMesh orders the move's ends by x
 * and builds its line equation once. It then hands each turned circle to segmentThroughCircle and
 * each turned segment to segmentsIntersectFromS1, both of which rely on that ordering.
 */
#include "FlatObject.h"

#include <algorithm>
#include <cmath>

namespace {

const float degreesToRadians = 0.017453292f;
// Below this, two coordinates count as equal and a segment counts as vertical or horizontal.
const float tiny = 1e-7f;

// Strictly between two values given in either order; false for NaN.
bool strictlyBetween(float v, float e1, float e2) {
    return (e1 < v && v < e2) || (e2 < v && v < e1);
}

} // namespace

FlatObject::FlatObject(float x, float y, float z, Object3D* mesh, Texture* texture)
    : ObjectApp(x, y, z, mesh, texture) {}

void FlatObject::init(float x, float y, float z, Object3D* mesh, Texture* texture) {
    // Scale and anchor are reset after the base init, so callers must set them after init.
    ObjectApp::init(x, y, z, mesh, texture);
    transform.scale = vec3f(1.0f, 1.0f, 1.0f);
    anchor = vec3f(0.0f, 0.0f, 0.0f);
}

void FlatObject::prepare() {
    previousX = transform.position.x;
    previousY = transform.position.y;
}

void FlatObject::placePoint(float* outX, float* outY, float px, float py, float localX, float localY,
                            float sinA, float cosA) const {
    // The anchor maps to the position without passing through the rotation, avoiding its rounding.
    if (std::fabs(anchor.x - localX) < tiny && std::fabs(anchor.y - localY) < tiny) {
        *outX = px;
        *outY = py;
        return;
    }
    const float sx = transform.scale.x, sy = transform.scale.y;
    // Example: scale (2.4, 4), anchor (0.5, 0.5), local (1, 1) give offsets (1.2, 2); at 90
    // degrees the point is (px - 2, py + 1.2).
    const float dx = localX * sx - anchor.x * sx;
    const float dy = localY * sy - anchor.y * sy;
    *outX = dx * cosA - dy * sinA + px;
    *outY = dx * sinA + dy * cosA + py;
}

void FlatObject::findAbsolutePoint(float* outX, float* outY, float localX, float localY,
                                   float degrees) const {
    const float angle = degrees * degreesToRadians;
    findAbsolutePoint(outX, outY, localX, localY, std::sin(angle), std::cos(angle));
}

void FlatObject::findAbsolutePoint(float* outX, float* outY, float localX, float localY, float sinA,
                                   float cosA) const {
    placePoint(outX, outY, transform.position.x, transform.position.y, localX, localY, sinA, cosA);
}

void FlatObject::findPreviousAbsolutePoint(float* outX, float* outY, float localX, float localY, float sinA,
                                           float cosA) const {
    placePoint(outX, outY, previousX, previousY, localX, localY, sinA, cosA);
}

bool FlatObject::pointThroughCollideMesh(float x1, float y1, float x2, float y2, float degrees) const {
    if (!collideMesh) return false;
    const float angle = degrees * degreesToRadians;
    const float s = std::sin(angle), c = std::cos(angle);

    const vec2f start(x1, y1), end(x2, y2);
    // a is the end with the smaller x, as the helpers require; start keeps the true origin for the
    // inside-circle test.
    const vec2f a = x2 < x1 ? end : start;
    const vec2f b = x2 < x1 ? start : end;
    const vec2f d = b - a;
    LineEquation line(0.0f, 0.0f);
    // A vertical move leaves line at its default; both helpers then take their vertical branches.
    if (d.x != 0.0f) line.getEquationFromVectorAndPoint(d, b);

    const FlatCollideMesh& outline = *collideMesh;
    // Radii scale by the smaller scale so that a circle stays round. Example: radius 0.5 at scale
    // (2.4, 4) becomes 1.2.
    const float radiusScale = std::min(transform.scale.x, transform.scale.y);
    for (unsigned i = 0; i < outline.getNbCircles(); i++) {
        vec2f centre;
        findAbsolutePoint(&centre.x, &centre.y, outline.getCircleX(i), outline.getCircleY(i), s, c);
        const float r = outline.getCircleRadius(i) * radiusScale;
        // A move that starts inside a circle is leaving it, not hitting it.
        if (vec2f::sqrDist(centre, start) > r * r) {
            // A move that ends inside the circle counts as a hit even if it does not pass the
            // centre's height.
            if (vec2f::sqrDist(centre, end) < r * r || segmentThroughCircle(a, b, line, centre, r, 0))
                return true;
        }
    }

    for (unsigned i = 0; i < outline.getNbSegments(); i++) {
        float lx1, ly1, lx2, ly2;
        outline.getPoint(&lx1, &ly1, &lx2, &ly2, i);
        vec2f p, q;
        findAbsolutePoint(&p.x, &p.y, lx1, ly1, s, c);
        findAbsolutePoint(&q.x, &q.y, lx2, ly2, s, c);
        // Ordered so that p.x <= q.x, as segmentsIntersectFromS1 needs.
        if (q.x < p.x) std::swap(p, q);
        if (segmentsIntersectFromS1(a, b, p, q, d, line)) return true;
    }
    return false;
}

bool FlatObject::centerThroughCollideMesh(const FlatObject&) const {
    return false;
}

bool FlatObject::segmentThroughCircle(const vec2f& a, const vec2f& b, const LineEquation& line,
                                      const vec2f& centre, const float& radius, float) const {
    const float r = radius;
    if (b.x - a.x < tiny) {
        // For a vertical move, the circle's centre height must lie strictly between the ends, and
        // the move must lie within the radius in x.
        return centre.x - r < a.x && b.x < centre.x + r && strictlyBetween(centre.y, a.y, b.y);
    }
    if (std::fabs(b.y - a.y) < tiny) {
        // For a horizontal move, the same test is made with the axes swapped.
        return centre.y - r < a.y && b.y < centre.y + r && a.x < centre.x && centre.x < b.x;
    }
    // Otherwise the foot of the perpendicular from the centre must lie strictly inside the segment
    // and closer than the radius.
    const vec2f foot = line.getOrthogonalLineIntersectionFromPoint(centre);
    return a.x < foot.x && foot.x < b.x && strictlyBetween(foot.y, a.y, b.y) &&
           vec2f::sqrDist(centre, foot) < r * r;
}

bool FlatObject::segmentsIntersectFromS1(const vec2f& a, const vec2f& b, const vec2f& p, const vec2f& q,
                                         const vec2f& d, const LineEquation& line) const {
    const vec2f e = q - p;
    if (std::fabs(e.x) >= tiny) {
        LineEquation line2(0.0f, 0.0f);
        line2.getEquationFromVectorAndPoint(e, q);
        if (std::fabs(d.x) >= tiny) {
            // Parallel or collinear lines meet at an infinite or undefined x: never reported.
            const float x = line.getIntersectX(line2);
            return a.x < x && x < b.x && p.x < x && x < q.x;
        }
        // a-b is vertical here, so p-q's line is evaluated at a.x.
        const float y = line2.getYFromX(a.x);
        return p.x < a.x && a.x < q.x && strictlyBetween(y, a.y, b.y);
    }
    // Two vertical segments are parallel and never reported.
    if (std::fabs(d.x) < tiny) return false;
    // p-q is vertical, so a-b's line is evaluated at p.x.
    return a.x < p.x && q.x < b.x && strictlyBetween(line.getYFromX(p.x), p.y, q.y);
}
