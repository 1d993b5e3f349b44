// The room's collision mesh rebuilt box by box as the room editor changes its boxes.
#include "CollisionMeshBuilder.h"

#include <algorithm>
#include <cmath>

using namespace collisionfaces;

const char* meshEditMessage(MeshEdit result) {
    switch (result) {
    case MeshEdit::done:
        return "the collision mesh is up to date";
    case MeshEdit::noSuchBox:
        return "no such collision box; nothing was changed";
    case MeshEdit::tooManyVertices:
        return "the boxes would give more vertices than one mesh can index (65536); the edit is not made";
    }
    return "unknown collision mesh result";
}

namespace {

float largestMagnitude(const AABB& b) {
    const float values[6] = {b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z};
    float largest = 0.0f;
    for (float v : values)
        largest = std::max(largest, std::fabs(v));
    return largest;
}

} // namespace

std::vector<int> boxesNear(const AABB& box, const std::vector<KelmarCollider>& boxes, int skip) {
    std::vector<int> near;
    const float own = largestMagnitude(box);
    for (int k = 0; k < static_cast<int>(boxes.size()); ++k) {
        if (k == skip) continue;
        const AABB& other = boxes[k].aabb;
        // Crossing points are found with float rounding, relative to the coordinates' size.
        const float margin = 1e-3f * (1.0f + std::max(own, largestMagnitude(other)));
        if (box.min.x - margin <= other.max.x && other.min.x - margin <= box.max.x &&
            box.min.y - margin <= other.max.y && other.min.y - margin <= box.max.y &&
            box.min.z - margin <= other.max.z && other.min.z - margin <= box.max.z)
            near.push_back(k);
    }
    return near;
}

CollisionMeshBuilder::KeptFaces CollisionMeshBuilder::cutBox(const std::vector<KelmarCollider>& boxes,
                                                             int j) {
    auto facesOf = [](const KelmarCollider& c) {
        Object3D mesh;
        triangulateAABB(c.aabb, mesh, c.inside);
        return meshFaces(mesh);
    };
    const std::vector<FaceCorners> faces = facesOf(boxes[j]);
    const std::vector<int> near = boxesNear(boxes[j].aabb, boxes, j);
    std::vector<std::vector<FaceCorners>> nearFaces;
    nearFaces.reserve(near.size());
    for (int k : near)
        nearFaces.push_back(facesOf(boxes[k]));

    // A face's cut points in the order the whole rebuild gathers them: from the earlier boxes,
    // the face's own corners, then from the later boxes.
    std::vector<Triangle> triangles;
    std::vector<TriangleUV> uvs;
    std::vector<CutPoint> cuts;
    for (const FaceCorners& face : faces) {
        cuts.clear();
        size_t n = 0;
        for (; n < near.size() && near[n] < j; ++n)
            for (const FaceCorners& other : nearFaces[n])
                addCrossing(cuts, crossFaces(other, face));
        addCorners(cuts, face);
        for (; n < near.size(); ++n)
            for (const FaceCorners& other : nearFaces[n])
                addCrossing(cuts, crossFaces(face, other));
        triangulator.run(cuts, face, faceNormal(face), triangles, uvs);
    }

    // Only a box near this one can hold a point of its faces.
    KeptFaces result;
    for (size_t t = 0; t < triangles.size(); ++t) {
        if (isAxisSliver(triangles[t])) continue;
        const vec3f G = centroid(triangles[t]);
        const KelmarCollider* holder = nullptr;
        for (size_t n = 0; n < near.size() && !holder; ++n)
            if (boxes[near[n]].aabb.containsPointExclusive(G)) holder = &boxes[near[n]];
        if (!keepsTriangle(boxes[j].inside, holder)) continue;
        result.triangles.push_back(triangles[t]);
        result.uvs.push_back(uvs[t]);
    }
    return result;
}

MeshEdit CollisionMeshBuilder::apply(std::vector<KelmarCollider> next, const std::vector<int>& previous,
                                     std::vector<int> recut) {
    std::sort(recut.begin(), recut.end());
    recut.erase(std::unique(recut.begin(), recut.end()), recut.end());
    std::vector<KeptFaces> fresh;
    fresh.reserve(recut.size());
    for (int j : recut)
        fresh.push_back(cutBox(next, j));

    size_t triangles = 0;
    for (size_t k = 0, r = 0; k < next.size(); ++k) {
        if (r < recut.size() && recut[r] == static_cast<int>(k))
            triangles += fresh[r++].triangles.size();
        else
            triangles += kept[previous[k]].triangles.size();
    }
    if (3 * triangles > Object3D::maxVertices) return MeshEdit::tooManyVertices;

    std::vector<KeptFaces> nextKept(next.size());
    for (size_t k = 0, r = 0; k < next.size(); ++k) {
        if (r < recut.size() && recut[r] == static_cast<int>(k))
            nextKept[k] = std::move(fresh[r++]);
        else
            nextKept[k] = std::move(kept[previous[k]]);
    }
    list = std::move(next);
    kept = std::move(nextKept);
    lastRecut = static_cast<int>(recut.size());
    assemble();
    return MeshEdit::done;
}

void CollisionMeshBuilder::assemble() {
    out.reset();
    for (const KeptFaces& box : kept)
        for (size_t t = 0; t < box.triangles.size(); ++t)
            appendTriangle(out, box.triangles[t], box.uvs[t]);
    out.computeNormalsFromFacesNonSharedVertices();
}

MeshEdit CollisionMeshBuilder::build(const std::vector<KelmarCollider>& boxes) {
    list.clear();
    kept.clear();
    std::vector<int> all(boxes.size());
    for (size_t k = 0; k < boxes.size(); ++k)
        all[k] = static_cast<int>(k);
    const MeshEdit result = apply(boxes, {}, all);
    if (result != MeshEdit::done) assemble();
    return result;
}

MeshEdit CollisionMeshBuilder::replace(int index, const KelmarCollider& box) {
    if (index < 0 || index >= static_cast<int>(list.size())) return MeshEdit::noSuchBox;
    std::vector<KelmarCollider> next = list;
    next[index] = box;
    std::vector<int> previous(list.size());
    for (size_t k = 0; k < previous.size(); ++k)
        previous[k] = static_cast<int>(k);
    // The boxes it touched and the boxes it touches now.
    std::vector<int> recut = boxesNear(list[index].aabb, list, index);
    const std::vector<int> now = boxesNear(box.aabb, next, index);
    recut.insert(recut.end(), now.begin(), now.end());
    recut.push_back(index);
    return apply(std::move(next), previous, std::move(recut));
}

MeshEdit CollisionMeshBuilder::insert(int index, const KelmarCollider& box) {
    if (index < 0 || index > static_cast<int>(list.size())) return MeshEdit::noSuchBox;
    std::vector<KelmarCollider> next = list;
    next.insert(next.begin() + index, box);
    std::vector<int> previous(next.size());
    for (int k = 0; k < static_cast<int>(next.size()); ++k)
        previous[k] = k < index ? k : k == index ? -1 : k - 1;
    std::vector<int> recut = boxesNear(box.aabb, next, index);
    recut.push_back(index);
    return apply(std::move(next), previous, std::move(recut));
}

MeshEdit CollisionMeshBuilder::remove(int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return MeshEdit::noSuchBox;
    std::vector<int> recut = boxesNear(list[index].aabb, list, index);
    for (int& k : recut)
        if (k > index) --k;
    std::vector<KelmarCollider> next = list;
    next.erase(next.begin() + index);
    std::vector<int> previous(next.size());
    for (int k = 0; k < static_cast<int>(next.size()); ++k)
        previous[k] = k < index ? k : k + 1;
    return apply(std::move(next), previous, std::move(recut));
}
