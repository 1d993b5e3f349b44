#pragma once

#include <utility>
#include <vector>

#include "CollisionTools.h"
#include "KelmarCollider.h"
#include "Object3D.h"
#include "vec2f.h"
#include "vec3f.h"

// The steps of the collision-mesh builder that work on one face or one pair of faces: the whole
// rebuild and the room editor's incremental builder both run them, so the two cannot drift apart.
// Internal to the collision library.
namespace collisionfaces {

using Segment = std::pair<vec3f, vec3f>;

// A corner of a face's subdivision and the edges it is known to lie on: two for one of the
// face's own corners, one for a point where another box's face cuts it.
struct CutPoint {
    vec3f point;
    Segment segments[2];
    int segmentCount;
};

// One box triangle, its corners and texture coordinates in index order.
struct FaceCorners {
    vec3f S, U, V;
    vec2f tS, tU, tV;
};

// Where a face of an earlier box and a face of a later box cross: none, a single point (no cut
// can be made; the builder reports "Impossible!") or two distinct points, each with the edge
// it was found on.
struct FaceCrossing {
    enum Kind { none, singlePoint, cut } kind = none;
    vec3f hits[2];
    Segment edges[2];
};

bool sameSegment(const Segment& a, const Segment& b);

// The mesh's triangles in index order; the indices must lie within points and texCoords.
std::vector<FaceCorners> meshFaces(const Object3D& mesh);

// The face's unit normal, (U - S) x (V - U) normalised.
vec3f faceNormal(const FaceCorners& face);

// The two crossing points of face `earlier` (of the box that comes first in the list) and face
// `later`. The order of the tests decides which points and edges are found, so the roles matter.
FaceCrossing crossFaces(const FaceCorners& earlier, const FaceCorners& later);

// Appends the face's own three corners, each with its two edges.
void addCorners(std::vector<CutPoint>& list, const FaceCorners& face);

// Adds a cut's two points to the list, each only if no point of the list equals it. Nothing for
// a crossing that is not a cut.
void addCrossing(std::vector<CutPoint>& list, const FaceCrossing& crossing);

// True for a triangle whose corners share two coordinates (a sliver along an axis).
bool isAxisSliver(const Triangle& t);

// The triangle's centroid, each coordinate (c + (a + b)) / 3.
vec3f centroid(const Triangle& t);

// Whether a triangle of a box whose inside flag is `inside` stays in the mesh, given the first
// other box (in list order) that strictly holds its centroid, or null when none does. Water
// faces survive where nothing overlaps them; solid faces where they stand in water.
inline bool keepsTriangle(bool inside, const KelmarCollider* firstHolder) {
    if (!firstHolder) return inside;
    return !inside && firstHolder->inside;
}

// Appends the triangle to the mesh as three new white points with their texture coordinates.
void appendTriangle(Object3D& mesh, const Triangle& t, const TriangleUV& uv);

// What the builders say when a mesh would need more vertices than 16-bit indices address.
inline constexpr const char* tooManyVerticesProblem =
    "the boxes give more vertices than one mesh can index (65536)";

// Re-triangulates one face from its cut points, appending the accepted triangles and their
// texture coordinates. Everything the inner loops need per point is computed once per face: the
// rotation into the z plane, the rotated coordinates, which points coincide and which share an
// edge, and (lazily) the texture coordinates. Reused between faces to keep its buffers.
class FaceTriangulator {
public:
    void run(const std::vector<CutPoint>& list, const FaceCorners& face, const vec3f& N,
             std::vector<Triangle>& triangles, std::vector<TriangleUV>& uvs);

private:
    struct Planar {
        double x, y, xx, yy; // rotated x and y, and their squares
    };

    int m = 0;
    std::vector<uint8_t> equalPoints, sharedEdge, uvReady;
    std::vector<Planar> planar;
    std::vector<vec2f> uvCache;
    const FaceCorners* face = nullptr;
    vec3f N;

    bool equal(int i, int k) const { return equalPoints[i * m + k] != 0; }
    bool shares(int i, int k) const { return sharedEdge[i * m + k] != 0; }
    void prepare(const std::vector<CutPoint>& list, const FaceCorners& f, const vec3f& normal);
    bool circleHoldsAPoint(int a, int b, int c, int& lastRejecter) const;
    bool insideCircle(int a, int b, int c, int d) const;
    vec2f uvOf(int i, const std::vector<CutPoint>& list);
};

} // namespace collisionfaces
