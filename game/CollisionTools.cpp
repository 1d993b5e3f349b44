#include "CollisionTools.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "Diagnostics.h"
#include "Intersections.h"
#include "Quaternion.h"

void triangulateAABB(const AABB& box, Object3D& mesh, bool inside) {
    const float x0 = box.min.x, y0 = box.min.y, z0 = box.min.z;
    const float x1 = box.max.x, y1 = box.max.y, z1 = box.max.z;
    const int n = static_cast<int>(mesh.getVertexCount());

    // Taken in this order every triangle turns (right-hand rule) into the box.
    const float corners[36][3] = {
        {x0, y0, z0}, {x0, y0, z1}, {x1, y0, z1}, {x0, y0, z0}, {x1, y0, z1}, {x1, y0, z0}, // y = y0
        {x1, y0, z0}, {x1, y0, z1}, {x1, y1, z1}, {x1, y0, z0}, {x1, y1, z1}, {x1, y1, z0}, // x = x1
        {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}, {x1, y1, z0}, {x0, y1, z1}, {x0, y1, z0}, // y = y1
        {x0, y1, z0}, {x0, y1, z1}, {x0, y0, z1}, {x0, y1, z0}, {x0, y0, z1}, {x0, y0, z0}, // x = x0
        {x0, y1, z0}, {x0, y0, z0}, {x1, y1, z0}, {x1, y1, z0}, {x0, y0, z0}, {x1, y0, z0}, // z = z0
        {x0, y0, z1}, {x0, y1, z1}, {x1, y1, z1}, {x0, y0, z1}, {x1, y1, z1}, {x1, y0, z1}, // z = z1
    };
    for (const auto& p : corners)
        mesh.addPoint(p[0], p[1], p[2]);
    for (int i = 0; i < 36; ++i)
        mesh.addColor(1.0f, 1.0f, 1.0f);
    for (int t = 0; t < 12; ++t) {
        if (inside)
            mesh.addIndice(n + 3 * t, n + 3 * t + 1, n + 3 * t + 2);
        else
            mesh.addIndice(n + 3 * t, n + 3 * t + 2, n + 3 * t + 1);
    }

    // Opposite faces repeat one sequence along their own vertex order, so the texture runs the
    // same way on both as seen from the side they face; one repeat covers 20 world units.
    const float sideXZ[6][2] = {{x0, z0}, {x0, z1}, {x1, z1}, {x0, z0}, {x1, z1}, {x1, z0}};
    const float sideYZ[6][2] = {{y0, z0}, {y0, z1}, {y1, z1}, {y0, z0}, {y1, z1}, {y1, z0}};
    const float bottom[6][2] = {{x0, y1}, {x0, y0}, {x1, y1}, {x1, y1}, {x0, y0}, {x1, y0}};
    const float top[6][2] = {{x0, y0}, {x0, y1}, {x1, y1}, {x0, y0}, {x1, y1}, {x1, y0}};
    const float(*faceUVs[6])[2] = {sideXZ, sideYZ, sideXZ, sideYZ, bottom, top};
    for (const auto* uvs : faceUVs)
        for (int i = 0; i < 6; ++i)
            mesh.addTexCoords(uvs[i][0] / 20.0f, uvs[i][1] / 20.0f);
}

namespace {

using Segment = std::pair<vec3f, vec3f>;

bool sameSegment(const Segment& a, const Segment& b) {
    return (a.first == b.first && a.second == b.second) || (a.first == b.second && a.second == b.first);
}

// A corner of a face's subdivision and the edges it is known to lie on: two for one of the
// face's own corners, one for a point where another box's face cuts it.
struct CutPoint {
    vec3f point;
    Segment segments[2];
    int segmentCount;
};

bool shareSegment(const CutPoint& p, const CutPoint& q) {
    for (int i = 0; i < p.segmentCount; ++i)
        for (int k = 0; k < q.segmentCount; ++k)
            if (sameSegment(p.segments[i], q.segments[k])) return true;
    return false;
}

// Cut points are kept once per face: a second cut at the same spot adds nothing.
void addCutPoint(std::vector<CutPoint>& list, const vec3f& p, const Segment& segment) {
    for (const CutPoint& c : list)
        if (c.point == p) return;
    list.push_back({p, {segment, Segment()}, 1});
}

// One box triangle, its corners and texture coordinates in index order.
struct FaceCorners {
    vec3f S, U, V;
    vec2f tS, tU, tV;
};

// Texture coordinates of a point of the face from its corners: P = S + (U - S) t2 + (V - U) t1.
vec2f transferUV(const vec3f& P, const FaceCorners& f, const vec3f& N) {
    // The plane through S with normal (U - S) x N holds the edge SU.
    const vec3f edgeNormal = vec3f::crossProduct(f.U - f.S, N);
    vec3f Q;
    float t1 = 0.0f;
    if (!intersectionRayPlane(f.S, edgeNormal, P, f.U - f.V, Q, t1)) {
        t1 = 0.0f;
        Q = P;
    }
    const vec3f crossNormal = vec3f::crossProduct(f.V - f.U, N);
    float t2 = 0.0f;
    if (!intersectionRayPlane(Q, crossNormal, f.S, f.U - f.S, t2)) t2 = 0.0f;
    return f.tS + (f.tU - f.tS) * t2 + (f.tV - f.tU) * t1;
}

// Re-triangulates one face from its cut points. Everything the inner loops need per point is
// computed once per face: the rotation into the z plane, the rotated coordinates, which points
// coincide and which share an edge, and (lazily) the texture coordinates.
class FaceTriangulator {
public:
    void run(const std::vector<CutPoint>& list, const FaceCorners& face, const vec3f& N,
             std::vector<Triangle>& triangles, std::vector<TriangleUV>& uvs) {
        const int m = static_cast<int>(list.size());
        prepare(list, face, N);

        int lastRejecter = -1;
        for (int a = 0; a < m; ++a)
            for (int b = a + 1; b < m; ++b) {
                if (equal(a, b)) continue;
                for (int c = b + 1; c < m; ++c) {
                    if (equal(a, c) || equal(b, c)) continue;
                    // Three points on one common edge, or the face's own corners once it is cut.
                    if (m > 3 && shares(a, b) && shares(b, c) && shares(a, c)) continue;

                    int ia = a, ib = b;
                    const vec3f& A0 = list[a].point;
                    const vec3f& B0 = list[b].point;
                    const vec3f& C0 = list[c].point;
                    if (vec3f::dotProduct(vec3f::crossProduct(B0 - A0, C0 - B0), N) < 0.0f) std::swap(ia, ib);

                    if (circleHoldsAPoint(ia, ib, c, lastRejecter)) continue;
                    triangles.push_back({list[ia].point, list[ib].point, list[c].point});
                    uvs.push_back({uvOf(ia, list), uvOf(ib, list), uvOf(c, list)});
                }
            }
    }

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

    void prepare(const std::vector<CutPoint>& list, const FaceCorners& f, const vec3f& normal) {
        m = static_cast<int>(list.size());
        face = &f;
        N = normal;
        equalPoints.assign(static_cast<size_t>(m) * m, 0);
        sharedEdge.assign(static_cast<size_t>(m) * m, 0);
        for (int i = 0; i < m; ++i)
            for (int k = i + 1; k < m; ++k) {
                const uint8_t eq = list[i].point == list[k].point;
                const uint8_t sh = shareSegment(list[i], list[k]);
                equalPoints[i * m + k] = equalPoints[k * m + i] = eq;
                sharedEdge[i * m + k] = sharedEdge[k * m + i] = sh;
            }

        // A normal of (0, 0, -1) has no shortest arc to +z: turn half a revolution about x.
        vec3f up(0.0f, 0.0f, 1.0f);
        const Quaternion R = N == vec3f(0.0f, 0.0f, -1.0f)
                                 ? Quaternion::getQuaternionFromAxisAndAngle(vec3f(1.0f, 0.0f, 0.0f), 180.0f)
                                 : Quaternion::fromTo(N, up);
        planar.resize(m);
        for (int i = 0; i < m; ++i) {
            vec3f p = list[i].point;
            R.applyRotation(p);
            const double x = p.x, y = p.y;
            planar[i] = {x, y, x * x, y * y};
        }
        uvReady.assign(m, 0);
        uvCache.resize(m);
    }

    // Whether some other point lies strictly inside the circumcircle of (a, b, c), with a, b, c
    // turning like the face. The answer does not depend on the order the points are tried in, so
    // the point that rejected the previous triple, often close by, is tried first.
    bool circleHoldsAPoint(int a, int b, int c, int& lastRejecter) const {
        if (lastRejecter >= 0 && insideCircle(a, b, c, lastRejecter)) return true;
        for (int d = 0; d < m; ++d)
            if (d != lastRejecter && insideCircle(a, b, c, d)) {
                lastRejecter = d;
                return true;
            }
        return false;
    }

    bool insideCircle(int a, int b, int c, int d) const {
        if (d == a || d == b || d == c || equal(d, a) || equal(d, b) || equal(d, c)) return false;
        const Planar &A = planar[a], &B = planar[b], &C = planar[c], &D = planar[d];
        const double r00 = A.x - D.x, r01 = A.y - D.y, r02 = (A.xx - D.xx) + (A.yy - D.yy);
        const double r10 = B.x - D.x, r11 = B.y - D.y, r12 = (B.xx - D.xx) + (B.yy - D.yy);
        const double r20 = C.x - D.x, r21 = C.y - D.y, r22 = (C.xx - D.xx) + (C.yy - D.yy);
        const double det =
            r00 * (r11 * r22 - r12 * r21) - r01 * (r10 * r22 - r12 * r20) + r02 * (r10 * r21 - r11 * r20);
        return det > 0.0001;
    }

    vec2f uvOf(int i, const std::vector<CutPoint>& list) {
        if (!uvReady[i]) {
            uvCache[i] = transferUV(list[i].point, *face, N);
            uvReady[i] = 1;
        }
        return uvCache[i];
    }
};

bool reject(Object3D& out, const char* problem) {
    out.reset();
    std::fprintf(stderr, "collision mesh: %s\n", problem);
    return false;
}

} // namespace

bool equalSegments(std::vector<std::pair<vec3f, vec3f>> a, std::vector<std::pair<vec3f, vec3f>> b) {
    for (const Segment& s : a)
        for (const Segment& t : b)
            if (sameSegment(s, t)) return true;
    return false;
}

bool reTriangulateFromTriangleIntersections(Object3D& out, KelmarCollider* colliders, Object3D* boxMeshes,
                                            int count, std::vector<std::pair<int, int>>* unmatched) {
    out.reset();
    if (count < 0) count = 0;
    if (count > 0 && (colliders == nullptr || boxMeshes == nullptr))
        return reject(out, "no colliders or box meshes given for a non-empty box list");

    // Every box triangle, in box order then face order, read once.
    std::vector<int> faceBase(count + 1, 0);
    for (int j = 0; j < count; ++j) {
        const Object3D& mesh = boxMeshes[j];
        const size_t used = static_cast<size_t>(mesh.getFaceCount()) * 3;
        for (size_t i = 0; i < used; ++i)
            if (mesh.indices[i] >= mesh.points.size() || mesh.indices[i] >= mesh.texCoords.size())
                return reject(out, "a box mesh has an index past its points or texture coordinates");
        faceBase[j + 1] = faceBase[j] + static_cast<int>(mesh.getFaceCount());
    }
    const int faceTotal = faceBase[count];
    std::vector<FaceCorners> faces(faceTotal);
    for (int j = 0; j < count; ++j) {
        const Object3D& mesh = boxMeshes[j];
        for (int f = 0; f < static_cast<int>(mesh.getFaceCount()); ++f) {
            const uint16_t* idx = &mesh.indices[3 * f];
            faces[faceBase[j] + f] = {mesh.points[idx[0]],    mesh.points[idx[1]],    mesh.points[idx[2]],
                                      mesh.texCoords[idx[0]], mesh.texCoords[idx[1]], mesh.texCoords[idx[2]]};
        }
    }

    std::vector<std::vector<CutPoint>> cutPoints(faceTotal);
    std::vector<Triangle> triangles;
    std::vector<TriangleUV> triangleUVs;
    FaceTriangulator triangulator;
    for (int j = 0; j < count; ++j) {
        const size_t firstOfBox = triangles.size();

        for (int f = faceBase[j]; f < faceBase[j + 1]; ++f) {
            const FaceCorners& face = faces[f];
            const vec3f &S = face.S, &U = face.U, &V = face.V;
            std::vector<CutPoint>& own = cutPoints[f];
            own.push_back({S, {{S, U}, {S, V}}, 2});
            own.push_back({U, {{U, V}, {U, S}}, 2});
            own.push_back({V, {{V, S}, {V, U}}, 2});

            vec3f N = vec3f::crossProduct(U - S, V - U);
            N.normalize();

            // Every face of every later box: their faces follow this box's in the lists.
            for (int g = faceBase[j + 1]; g < faceTotal; ++g) {
                const vec3f &P0 = faces[g].S, &P1 = faces[g].U, &P2 = faces[g].V;
                const Segment cases[6] = {{P0, P1}, {P1, P2}, {P2, P0}, {S, U}, {U, V}, {V, S}};
                int c1 = -1, c2 = -1;
                vec3f h1, h2;
                for (int c = 0; c < 6 && c2 < 0; ++c) {
                    vec3f hit;
                    const bool hits =
                        c < 3 ? intersectionSegmentTriangle(cases[c].first, cases[c].second, S, U, V, hit)
                              : intersectionSegmentTriangle(cases[c].first, cases[c].second, P0, P1, P2, hit);
                    if (!hits) continue;
                    if (c1 < 0) {
                        c1 = c;
                        h1 = hit;
                    } else if (!(hit == h1)) {
                        c2 = c;
                        h2 = hit;
                    }
                }
                if (c1 < 0) continue;
                if (c2 < 0) {
                    diagnosticLine(DiagnosticStream::out, "Impossible!");
                    if (unmatched) {
                        // The box whose faces hold face g.
                        const auto owner = std::upper_bound(faceBase.begin(), faceBase.end(), g);
                        const std::pair<int, int> boxes(j, static_cast<int>(owner - faceBase.begin()) - 1);
                        if (std::find(unmatched->begin(), unmatched->end(), boxes) == unmatched->end())
                            unmatched->push_back(boxes);
                    }
                    continue;
                }
                addCutPoint(own, h1, cases[c1]);
                addCutPoint(own, h2, cases[c2]);
                addCutPoint(cutPoints[g], h1, cases[c1]);
                addCutPoint(cutPoints[g], h2, cases[c2]);
            }

            triangulator.run(own, face, N, triangles, triangleUVs);
        }

        for (size_t t = firstOfBox; t < triangles.size(); ++t) {
            const vec3f &a = triangles[t].a, &b = triangles[t].b, &c = triangles[t].c;
            const bool sameX = a.x == b.x && b.x == c.x;
            const bool sameY = a.y == b.y && b.y == c.y;
            const bool sameZ = a.z == b.z && b.z == c.z;
            if ((sameX && sameY) || (sameY && sameZ) || (sameX && sameZ)) continue;

            const vec3f G((c.x + (a.x + b.x)) / 3.0f, (c.y + (a.y + b.y)) / 3.0f, (c.z + (a.z + b.z)) / 3.0f);
            // Water faces survive where nothing overlaps them; solid faces where they stand in water.
            bool keep = colliders[j].inside;
            for (int i = 0; i < count; ++i) {
                if (i == j || !colliders[i].aabb.containsPointExclusive(G)) continue;
                keep = !colliders[j].inside && colliders[i].inside;
                break;
            }
            if (!keep) continue;

            if (out.getVertexCount() + 3 > Object3D::maxVertices)
                return reject(out,
                              "the boxes give more vertices than one mesh can index (65536); no mesh built");
            out.addPoint(a.x, a.y, a.z);
            out.addPoint(b.x, b.y, b.z);
            out.addPoint(c.x, c.y, c.z);
            const int n = static_cast<int>(out.getVertexCount());
            out.addIndice(n - 3, n - 2, n - 1);
            for (int i = 0; i < 3; ++i)
                out.addColor(1.0f, 1.0f, 1.0f);
            const TriangleUV& uv = triangleUVs[t];
            out.addTexCoords(uv.a.x, uv.a.y);
            out.addTexCoords(uv.b.x, uv.b.y);
            out.addTexCoords(uv.c.x, uv.c.y);
        }
    }

    cutPoints.clear();
    out.computeNormalsFromFacesNonSharedVertices();
    return true;
}
