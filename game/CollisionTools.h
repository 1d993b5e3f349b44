#pragma once

#include <utility>
#include <vector>

#include "AABB.h"
#include "KelmarCollider.h"
#include "Object3D.h"
#include "vec2f.h"
#include "vec3f.h"

// The room's collision mesh: every collider box is triangulated, the triangles are cut where
// boxes cross each other, and only the pieces that bound the water volume are kept.

// A triangle of the re-triangulation, and the texture coordinates of its corners a, b, c.
struct Triangle {
    vec3f a, b, c;
};
struct TriangleUV {
    vec2f a, b, c;
};

// Appends the box's 12 triangles (36 unshared vertices) to mesh. With inside set the triangles
// face into the box (water seen from inside), otherwise out of it. One texture repeat covers
// 20 world units.
void triangulateAABB(const AABB& box, Object3D& mesh, bool inside);

// True when some segment of a equals some segment of b, in either direction.
bool equalSegments(std::vector<std::pair<vec3f, vec3f>> a, std::vector<std::pair<vec3f, vec3f>> b);

// Clears out and fills it with the faces of the count boxes (boxMeshes[i] made by
// triangulateAABB from colliders[i]) cut where they cross each other, keeping the walls between
// water and solid as seen from the water, with flat normals. The result depends only on the
// input, bit for bit, so a cached mesh is interchangeable with a rebuilt one.
// Returns false, with one line on standard error and out left empty, when the input is unusable
// (missing arrays, a box mesh whose indices or texture coordinates do not match its points) or
// when the result would need more vertices than 16-bit indices can address.
// unmatched, when given, receives the box pairs (lower index first, each pair once) where a
// triangle of one met a triangle of the other in a single point: the cut cannot be made there
// and the builder writes "Impossible!". Boxes that share a face do this.
bool reTriangulateFromTriangleIntersections(Object3D& out, KelmarCollider* colliders, Object3D* boxMeshes,
                                            int count, std::vector<std::pair<int, int>>* unmatched = nullptr);
