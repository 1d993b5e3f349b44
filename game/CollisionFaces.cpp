// The per-face steps of the collision-mesh builder: crossing two faces, collecting a face's cut
// points, re-triangulating it, and judging which of its triangles bound the water.
#include "CollisionFaces.h"

#include <cstdint>

#include "Intersections.h"
#include "Quaternion.h"

namespace collisionfaces {

namespace {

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

} // namespace

bool sameSegment(const Segment& a, const Segment& b) {
    return (a.first == b.first && a.second == b.second) || (a.first == b.second && a.second == b.first);
}

std::vector<FaceCorners> meshFaces(const Object3D& mesh) {
    std::vector<FaceCorners> faces(mesh.getFaceCount());
    for (size_t f = 0; f < faces.size(); ++f) {
        const uint16_t* idx = &mesh.indices[3 * f];
        faces[f] = {mesh.points[idx[0]],    mesh.points[idx[1]],    mesh.points[idx[2]],
                    mesh.texCoords[idx[0]], mesh.texCoords[idx[1]], mesh.texCoords[idx[2]]};
    }
    return faces;
}

vec3f faceNormal(const FaceCorners& face) {
    vec3f N = vec3f::crossProduct(face.U - face.S, face.V - face.U);
    N.normalize();
    return N;
}

FaceCrossing crossFaces(const FaceCorners& earlier, const FaceCorners& later) {
    const vec3f &S = earlier.S, &U = earlier.U, &V = earlier.V;
    const vec3f &P0 = later.S, &P1 = later.U, &P2 = later.V;
    // The later face's edges against the earlier face, then the earlier face's edges against the
    // later one; the first hit and the first later one at another point.
    const Segment cases[6] = {{P0, P1}, {P1, P2}, {P2, P0}, {S, U}, {U, V}, {V, S}};
    FaceCrossing crossing;
    int found = 0;
    for (int c = 0; c < 6 && found < 2; ++c) {
        vec3f hit;
        const bool hits = c < 3
                              ? intersectionSegmentTriangle(cases[c].first, cases[c].second, S, U, V, hit)
                              : intersectionSegmentTriangle(cases[c].first, cases[c].second, P0, P1, P2, hit);
        if (!hits || (found == 1 && hit == crossing.hits[0])) continue;
        crossing.hits[found] = hit;
        crossing.edges[found] = cases[c];
        ++found;
    }
    crossing.kind = found == 0   ? FaceCrossing::none
                    : found == 1 ? FaceCrossing::singlePoint
                                 : FaceCrossing::cut;
    return crossing;
}

void addCorners(std::vector<CutPoint>& list, const FaceCorners& face) {
    const vec3f &S = face.S, &U = face.U, &V = face.V;
    list.push_back({S, {{S, U}, {S, V}}, 2});
    list.push_back({U, {{U, V}, {U, S}}, 2});
    list.push_back({V, {{V, S}, {V, U}}, 2});
}

void addCrossing(std::vector<CutPoint>& list, const FaceCrossing& crossing) {
    if (crossing.kind != FaceCrossing::cut) return;
    addCutPoint(list, crossing.hits[0], crossing.edges[0]);
    addCutPoint(list, crossing.hits[1], crossing.edges[1]);
}

bool isAxisSliver(const Triangle& t) {
    const vec3f &a = t.a, &b = t.b, &c = t.c;
    const bool sameX = a.x == b.x && b.x == c.x;
    const bool sameY = a.y == b.y && b.y == c.y;
    const bool sameZ = a.z == b.z && b.z == c.z;
    return (sameX && sameY) || (sameY && sameZ) || (sameX && sameZ);
}

vec3f centroid(const Triangle& t) {
    const vec3f &a = t.a, &b = t.b, &c = t.c;
    return vec3f((c.x + (a.x + b.x)) / 3.0f, (c.y + (a.y + b.y)) / 3.0f, (c.z + (a.z + b.z)) / 3.0f);
}

void appendTriangle(Object3D& mesh, const Triangle& t, const TriangleUV& uv) {
    mesh.addPoint(t.a.x, t.a.y, t.a.z);
    mesh.addPoint(t.b.x, t.b.y, t.b.z);
    mesh.addPoint(t.c.x, t.c.y, t.c.z);
    const int n = static_cast<int>(mesh.getVertexCount());
    mesh.addIndice(n - 3, n - 2, n - 1);
    for (int i = 0; i < 3; ++i)
        mesh.addColor(1.0f, 1.0f, 1.0f);
    mesh.addTexCoords(uv.a.x, uv.a.y);
    mesh.addTexCoords(uv.b.x, uv.b.y);
    mesh.addTexCoords(uv.c.x, uv.c.y);
}

void FaceTriangulator::run(const std::vector<CutPoint>& list, const FaceCorners& face, const vec3f& N,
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

void FaceTriangulator::prepare(const std::vector<CutPoint>& list, const FaceCorners& f, const vec3f& normal) {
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
bool FaceTriangulator::circleHoldsAPoint(int a, int b, int c, int& lastRejecter) const {
    if (lastRejecter >= 0 && insideCircle(a, b, c, lastRejecter)) return true;
    for (int d = 0; d < m; ++d)
        if (d != lastRejecter && insideCircle(a, b, c, d)) {
            lastRejecter = d;
            return true;
        }
    return false;
}

bool FaceTriangulator::insideCircle(int a, int b, int c, int d) const {
    if (d == a || d == b || d == c || equal(d, a) || equal(d, b) || equal(d, c)) return false;
    const Planar &A = planar[a], &B = planar[b], &C = planar[c], &D = planar[d];
    const double r00 = A.x - D.x, r01 = A.y - D.y, r02 = (A.xx - D.xx) + (A.yy - D.yy);
    const double r10 = B.x - D.x, r11 = B.y - D.y, r12 = (B.xx - D.xx) + (B.yy - D.yy);
    const double r20 = C.x - D.x, r21 = C.y - D.y, r22 = (C.xx - D.xx) + (C.yy - D.yy);
    const double det =
        r00 * (r11 * r22 - r12 * r21) - r01 * (r10 * r22 - r12 * r20) + r02 * (r10 * r21 - r11 * r20);
    return det > 0.0001;
}

vec2f FaceTriangulator::uvOf(int i, const std::vector<CutPoint>& list) {
    if (!uvReady[i]) {
        uvCache[i] = transferUV(list[i].point, *face, N);
        uvReady[i] = 1;
    }
    return uvCache[i];
}

} // namespace collisionfaces
