// A deliberately straightforward rendition of the collision-mesh builder: every step as it is
// described, nothing cached, nothing skipped. The fast builder must give exactly its output.
#include "ReferenceBuilder.h"

#include <iostream>
#include <utility>
#include <vector>

#include "CollisionTools.h"
#include "Intersections.h"
#include "Quaternion.h"

namespace {

// A point on one face and the segments it came from. A corner holds its two edges, and a cut point
// holds the single segment whose crossing produced it.
struct ReferenceCutPoint {
    vec3f point;
    std::vector<std::pair<vec3f, vec3f>> segments;
};

// Duplicates are found by exact equality, and only the first segment recorded for a point is kept.
void addIfAbsent(std::vector<ReferenceCutPoint>& list, const vec3f& p,
                 const std::pair<vec3f, vec3f>& segment) {
    for (const ReferenceCutPoint& c : list)
        if (c.point == p) return;
    list.push_back({p, {segment}});
}

} // namespace

// Faces of all meshes are numbered consecutively, and `cutPoints[base + f]` holds the points of
// face f of mesh j. Each box's triangles are produced and filtered before the next box, so output
// follows box order.
void referenceReTriangulate(Object3D& out, KelmarCollider* colliders, Object3D* boxMeshes, int count) {
    out.reset();
    int faceTotal = 0;
    for (int j = 0; j < count; ++j)
        faceTotal += static_cast<int>(boxMeshes[j].getFaceCount());
    std::vector<std::vector<ReferenceCutPoint>> cutPoints(faceTotal);
    std::vector<Triangle> triangles;
    std::vector<TriangleUV> triangleUVs;

    int base = 0;
    for (int j = 0; j < count; ++j) {
        // `L` marks this mesh's first triangle, so the keep/drop pass below sees only triangles
        // made from this box.
        const size_t L = triangles.size();
        Object3D& mesh = boxMeshes[j];
        vec3f* points = mesh.getPoints();
        vec2f* uvs = mesh.getTexCoords();
        uint16_t* indices = mesh.getIndices();

        for (int f = 0; f < static_cast<int>(mesh.getFaceCount()); ++f) {
            vec3f S = points[indices[3 * f]], U = points[indices[3 * f + 1]], V = points[indices[3 * f + 2]];
            vec2f tS = uvs[indices[3 * f]], tU = uvs[indices[3 * f + 1]], tV = uvs[indices[3 * f + 2]];
            std::vector<ReferenceCutPoint>& list = cutPoints[base + f];
            list.push_back({S, {{S, U}, {S, V}}});
            list.push_back({U, {{U, V}, {U, S}}});
            list.push_back({V, {{V, S}, {V, U}}});

            // The same winding formula as elsewhere. The normal fixes the orientation of every
            // triangle cut from this face.
            vec3f N = vec3f::crossProduct(U - S, V - U);
            N.normalize();

            // Only meshes after j are tested, and each hit is stored in both faces' lists. Each
            // pair of faces is handled once, from the earlier side, and a later face's list is
            // already filled when its own turn comes.
            int otherBase = base + static_cast<int>(mesh.getFaceCount());
            for (int k = j + 1; k < count; ++k) {
                Object3D& other = boxMeshes[k];
                for (int g = 0; g < static_cast<int>(other.getFaceCount()); ++g) {
                    vec3f P0 = other.getPoints()[other.getIndices()[3 * g]];
                    vec3f P1 = other.getPoints()[other.getIndices()[3 * g + 1]];
                    vec3f P2 = other.getPoints()[other.getIndices()[3 * g + 2]];
                    // The first three segments are the other triangle's edges tested against this
                    // face; the last three are this face's edges tested against the other
                    // triangle.
                    std::pair<vec3f, vec3f> segments[6] = {{P0, P1}, {P1, P2}, {P2, P0},
                                                           {S, U},   {U, V},   {V, S}};
                    bool hits[6];
                    vec3f hitPoints[6];
                    for (int c = 0; c < 6; ++c) {
                        if (c < 3)
                            hits[c] = intersectionSegmentTriangle(segments[c].first, segments[c].second, S, U,
                                                                  V, hitPoints[c]);
                        else
                            hits[c] = intersectionSegmentTriangle(segments[c].first, segments[c].second, P0,
                                                                  P1, P2, hitPoints[c]);
                    }
                    // `c1` is the first hit and `c2` the first later hit at a different point. If
                    // every hit is the same point, as when boxes touch at a corner, there is no
                    // `c2` and the pair is reported and skipped.
                    int c1 = -1, c2 = -1;
                    for (int c = 0; c < 6; ++c)
                        if (hits[c]) {
                            c1 = c;
                            break;
                        }
                    if (c1 >= 0)
                        for (int c = c1 + 1; c < 6; ++c)
                            if (hits[c] && !(hitPoints[c] == hitPoints[c1])) {
                                c2 = c;
                                break;
                            }
                    if (c1 >= 0 && c2 < 0) {
                        std::cout << "Impossible!\n";
                        continue;
                    }
                    if (c1 >= 0) {
                        addIfAbsent(list, hitPoints[c1], segments[c1]);
                        addIfAbsent(list, hitPoints[c2], segments[c2]);
                        addIfAbsent(cutPoints[otherBase + g], hitPoints[c1], segments[c1]);
                        addIfAbsent(cutPoints[otherBase + g], hitPoints[c2], segments[c2]);
                    }
                }
                otherBase += static_cast<int>(other.getFaceCount());
            }

            // Every triple of distinct points is tried, which is cubic in the number of points on
            // the face.
            const int m = static_cast<int>(list.size());
            for (int a = 0; a < m; ++a)
                for (int b = a + 1; b < m; ++b)
                    for (int c = b + 1; c < m; ++c) {
                        if (list[a].point == list[b].point || list[a].point == list[c].point ||
                            list[b].point == list[c].point)
                            continue;
                        // The skip applies to any triple whose points pairwise share a source
                        // segment, since such points lie along one edge. The bare corner triple is
                        // such a triple, because each pair of corners shares an edge. It is
                        // therefore skipped whenever the face has cut points, and emitted only
                        // when `m` is 3.
                        if (m > 3 && equalSegments(list[a].segments, list[b].segments) &&
                            equalSegments(list[b].segments, list[c].segments) &&
                            equalSegments(list[a].segments, list[c].segments))
                            continue;
                        vec3f A = list[a].point, B = list[b].point, C = list[c].point;
                        // Swapping two corners makes the winding agree with `N`.
                        if (vec3f::dotProduct(vec3f::crossProduct(B - A, C - B), N) < 0.0f) std::swap(A, B);

                        bool rejected = false;
                        // A triple is dropped if any other point lies inside its circumcircle. The
                        // test rotates everything so that `N` maps to +z, then works in x and y.
                        for (int d = 0; d < m && !rejected; ++d) {
                            if (d == a || d == b || d == c) continue;
                            vec3f D = list[d].point;
                            if (D == A || D == B || D == C) continue;
                            Quaternion R;
                            vec3f up(0.0f, 0.0f, 1.0f);
                            // A normal exactly equal to (0, 0, −1) is turned by 180° about x
                            // instead of going through `fromTo`.
                            if (N == vec3f(0.0f, 0.0f, -1.0f))
                                R = Quaternion::getQuaternionFromAxisAndAngle(vec3f(1.0f, 0.0f, 0.0f),
                                                                              180.0f);
                            else
                                R = Quaternion::fromTo(N, up);
                            vec3f rA = A, rB = B, rC = C, rD = D;
                            R.applyRotation(rA);
                            R.applyRotation(rB);
                            R.applyRotation(rC);
                            R.applyRotation(rD);
                            double ax = rA.x, ay = rA.y, bx = rB.x, by = rB.y, cx = rC.x, cy = rC.y,
                                   dx = rD.x, dy = rD.y;
                            // The in-circle determinant, taken relative to D and computed in
                            // doubles. It is positive when D lies inside the circle through A, B
                            // and C. Cocircular points give about 0, below the 0.0001 threshold,
                            // so both diagonals survive.
                            double r00 = ax - dx, r01 = ay - dy,
                                   r02 = (ax * ax - dx * dx) + (ay * ay - dy * dy);
                            double r10 = bx - dx, r11 = by - dy,
                                   r12 = (bx * bx - dx * dx) + (by * by - dy * dy);
                            double r20 = cx - dx, r21 = cy - dy,
                                   r22 = (cx * cx - dx * dx) + (cy * cy - dy * dy);
                            double det = r00 * (r11 * r22 - r12 * r21) - r01 * (r10 * r22 - r12 * r20) +
                                         r02 * (r10 * r21 - r11 * r20);
                            if (det > 0.0001) rejected = true;
                        }
                        if (rejected) continue;

                        triangles.push_back({A, B, C});
                        vec2f tri[3];
                        vec3f corners[3] = {A, B, C};
                        for (int i = 0; i < 3; ++i) {
                            vec3f P = corners[i];
                            vec3f Q;
                            float t1;
                            // Write P = S + a(U − S) + b(V − U). The first ray moves P along U − V
                            // onto the line through S and U, so t1 = b. The second measures along
                            // U − S, so t2 = a, and the UV becomes tS + a(tU − tS) + b(tV − tU).
                            // For example, P = V gives a = b = 1 and therefore tV. A missed plane
                            // counts as 0.
                            if (!intersectionRayPlane(S, vec3f::crossProduct(U - S, N), P, U - V, Q, t1)) {
                                t1 = 0.0f;
                                Q = P;
                            }
                            float t2;
                            if (!intersectionRayPlane(Q, vec3f::crossProduct(V - U, N), S, U - S, t2))
                                t2 = 0.0f;
                            tri[i] = tS + (tU - tS) * t2 + (tV - tU) * t1;
                        }
                        triangleUVs.push_back({tri[0], tri[1], tri[2]});
                    }
        }

        for (size_t t = L; t < triangles.size(); ++t) {
            vec3f a = triangles[t].a, b = triangles[t].b, c = triangles[t].c;
            // Drops triangles whose corners agree in two coordinates, which lie on one line
            // parallel to an axis.
            if ((a.x == b.x && b.x == c.x && a.y == b.y && b.y == c.y) ||
                (a.y == b.y && b.y == c.y && a.z == b.z && b.z == c.z) ||
                (a.x == b.x && b.x == c.x && a.z == b.z && b.z == c.z))
                continue;
            // The order of summation fixes the rounding of the centroid, and the fast builder must
            // reproduce it to match bit for bit.
            vec3f G((c.x + (a.x + b.x)) / 3.0f, (c.y + (a.y + b.y)) / 3.0f, (c.z + (a.z + b.z)) / 3.0f);
            bool keep;
            // A water box's triangle survives unless its centroid is strictly inside any other
            // box. A solid box's triangle survives only if the first other box strictly containing
            // its centroid is water.
            if (colliders[j].inside) {
                keep = true;
                for (int i = 0; i < count; ++i)
                    if (i != j && colliders[i].aabb.containsPointExclusive(G)) keep = false;
            } else {
                keep = false;
                for (int i = 0; i < count; ++i)
                    if (i != j && colliders[i].aabb.containsPointExclusive(G)) {
                        keep = colliders[i].inside;
                        break;
                    }
            }
            if (!keep) continue;
            // Each kept triangle gets three new, unshared white vertices with the texture
            // coordinates computed above.
            out.addPoint(a.x, a.y, a.z);
            out.addPoint(b.x, b.y, b.z);
            out.addPoint(c.x, c.y, c.z);
            int n = static_cast<int>(out.getVertexCount());
            out.addIndice(n - 3, n - 2, n - 1);
            out.addColor(1.0f, 1.0f, 1.0f);
            out.addColor(1.0f, 1.0f, 1.0f);
            out.addColor(1.0f, 1.0f, 1.0f);
            out.addTexCoords(triangleUVs[t].a.x, triangleUVs[t].a.y);
            out.addTexCoords(triangleUVs[t].b.x, triangleUVs[t].b.y);
            out.addTexCoords(triangleUVs[t].c.x, triangleUVs[t].c.y);
        }
        base += static_cast<int>(mesh.getFaceCount());
    }
    cutPoints.clear();
    // Normals are computed last, once per face, because the vertices are not shared.
    out.computeNormalsFromFacesNonSharedVertices();
}
