/*
 * Builds the room's collision geometry. triangulateAABB appends one box's 36 unshared vertices.
 * reTriangulateFromTriangleIntersections checks the box meshes and crosses each box's faces with
 * those of later boxes. It then triangulates each face along its cut points and keeps the
 * triangles that keepsTriangle accepts. Every failure goes through reject, so the output is either
 * a whole mesh or an empty one, and list order fixes the order of the emitted triangles.
 */
#include "CollisionTools.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "CollisionFaces.h"
#include "Diagnostics.h"

void triangulateAABB(const AABB& box, Object3D& mesh, bool inside) {
    const float x0 = box.min.x, y0 = box.min.y, z0 = box.min.z;
    const float x1 = box.max.x, y1 = box.max.y, z1 = box.max.z;
    // This is the vertex count before this box, so the indices below point at the 36 vertices
    // appended here, after any already in mesh.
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
    // Without inside, the second and third corners swap, which reverses each triangle's winding so
    // its face points out of the box.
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
    // Dividing by 20 gives one repeat per 20 units: a face 40 units long, from 0 to 40, runs from
    // 0 to 2.
    for (const auto* uvs : faceUVs)
        for (int i = 0; i < 6; ++i)
            mesh.addTexCoords(uvs[i][0] / 20.0f, uvs[i][1] / 20.0f);
}

namespace {

// Empties out and prints one line, so a failed build leaves no partial mesh; it returns false so
// callers can return its result directly.
bool reject(Object3D& out, const char* problem) {
    out.reset();
    std::fprintf(stderr, "collision mesh: %s\n", problem);
    return false;
}

} // namespace

using namespace collisionfaces;

bool equalSegments(std::vector<std::pair<vec3f, vec3f>> a, std::vector<std::pair<vec3f, vec3f>> b) {
    for (const Segment& s : a)
        for (const Segment& t : b)
            if (sameSegment(s, t)) return true;
    return false;
}

bool reTriangulateFromTriangleIntersections(Object3D& out, KelmarCollider* colliders, Object3D* boxMeshes,
                                            int count, std::vector<std::pair<int, int>>* unmatched) {
    out.reset();
    // A negative count is treated as no boxes; with none, the arrays may be null and the result is
    // an empty mesh.
    if (count < 0) count = 0;
    if (count > 0 && (colliders == nullptr || boxMeshes == nullptr))
        return reject(out, "no colliders or box meshes given for a non-empty box list");

    // Every box triangle, in box order then face order, read once.
    std::vector<int> faceBase(count + 1, 0);
    // Only the indices the face count uses are checked, against both points and texture
    // coordinates. faceBase is a running sum: two boxes of 12 faces give {0, 12, 24}, so box j
    // owns faces faceBase[j] to faceBase[j+1]-1.
    for (int j = 0; j < count; ++j) {
        const Object3D& mesh = boxMeshes[j];
        const size_t used = static_cast<size_t>(mesh.getFaceCount()) * 3;
        for (size_t i = 0; i < used; ++i)
            if (mesh.indices[i] >= mesh.points.size() || mesh.indices[i] >= mesh.texCoords.size())
                return reject(out, "a box mesh has an index past its points or texture coordinates");
        faceBase[j + 1] = faceBase[j] + static_cast<int>(mesh.getFaceCount());
    }
    const int faceTotal = faceBase[count];
    std::vector<FaceCorners> faces;
    faces.reserve(faceTotal);
    for (int j = 0; j < count; ++j) {
        const std::vector<FaceCorners> own = meshFaces(boxMeshes[j]);
        faces.insert(faces.end(), own.begin(), own.end());
    }

    std::vector<std::vector<CutPoint>> cutPoints(faceTotal);
    std::vector<Triangle> triangles;
    std::vector<TriangleUV> triangleUVs;
    FaceTriangulator triangulator;
    // Each pair of faces from different boxes is crossed once, while the earlier box is processed,
    // and the crossing goes to both faces. By the time box j is reached, its faces already carry
    // the cuts of every earlier box; faces of one box are never crossed with each other.
    for (int j = 0; j < count; ++j) {
        const size_t firstOfBox = triangles.size();

        for (int f = faceBase[j]; f < faceBase[j + 1]; ++f) {
            const FaceCorners& face = faces[f];
            std::vector<CutPoint>& own = cutPoints[f];
            addCorners(own, face);
            const vec3f N = faceNormal(face);

            // Every face of every later box: their faces follow this box's in the lists.
            for (int g = faceBase[j + 1]; g < faceTotal; ++g) {
                const FaceCrossing crossing = crossFaces(face, faces[g]);
                if (crossing.kind == FaceCrossing::singlePoint) {
                    diagnosticLine(DiagnosticStream::out, "Impossible!");
                    if (unmatched) {
                        // The box whose faces hold face g.
                        const auto owner = std::upper_bound(faceBase.begin(), faceBase.end(), g);
                        const std::pair<int, int> boxes(j, static_cast<int>(owner - faceBase.begin()) - 1);
                        if (std::find(unmatched->begin(), unmatched->end(), boxes) == unmatched->end())
                            unmatched->push_back(boxes);
                    }
                    // A single-point meeting adds no cut point to either face.
                    continue;
                }
                addCrossing(own, crossing);
                addCrossing(cutPoints[g], crossing);
            }

            triangulator.run(own, face, N, triangles, triangleUVs);
        }

        // Only this box's new triangles are tested. The first other box in list order whose open
        // interior holds the centroid decides, with this box's inside flag, whether the triangle
        // stays.
        for (size_t t = firstOfBox; t < triangles.size(); ++t) {
            if (isAxisSliver(triangles[t])) continue;
            const vec3f G = centroid(triangles[t]);
            const KelmarCollider* holder = nullptr;
            for (int i = 0; i < count && !holder; ++i)
                if (i != j && colliders[i].aabb.containsPointExclusive(G)) holder = &colliders[i];
            if (!keepsTriangle(colliders[j].inside, holder)) continue;

            // Each triangle adds three vertices, so the limit is checked before every append.
            if (out.getVertexCount() + 3 > Object3D::maxVertices)
                return reject(out, (std::string(tooManyVerticesProblem) + "; no mesh built").c_str());
            appendTriangle(out, triangles[t], triangleUVs[t]);
        }
    }

    cutPoints.clear();
    out.computeNormalsFromFacesNonSharedVertices();
    return true;
}
