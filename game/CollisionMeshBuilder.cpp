// The room's collision mesh rebuilt box by box as the room editor changes its boxes.
#include "CollisionMeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace collisionfaces;

// Turns each MeshEdit result into the text the editor shows; any value outside the three listed
// cases leaves the switch and gets the generic message below it.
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

// Largest absolute value among the box's six bound coordinates, starting from 0; for example, min
// (-5, 0, 1) and max (2, 3, 4) give 5.
float largestMagnitude(const AABB& b) {
    const float values[6] = {b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z};
    float largest = 0.0f;
    for (float v : values)
        largest = std::max(largest, std::fabs(v));
    return largest;
}

// Crossing points are found with float rounding, relative to the coordinates' size: boxes or
// faces farther apart than this margin cannot be found crossing.
float nearMargin(const AABB& a, const AABB& b) {
    // The margin grows with the coordinates and never falls below 0.001; for example, boxes whose
    // largest coordinate is 999 get 1e-3 * (1 + 999) = 1.
    return 1e-3f * (1.0f + std::max(largestMagnitude(a), largestMagnitude(b)));
}

// Per-axis overlap test with both boxes widened by margin; the comparisons are <=, so boxes that
// only share a face still count as overlapping.
bool overlapWithin(const AABB& a, const AABB& b, float margin) {
    return a.min.x - margin <= b.max.x && b.min.x - margin <= a.max.x && a.min.y - margin <= b.max.y &&
           b.min.y - margin <= a.max.y && a.min.z - margin <= b.max.z && b.min.z - margin <= a.max.z;
}

// Axis-aligned bounds of the face's three corners, used in cutBox to skip face pairs before the
// costlier crossFaces test.
AABB boundsOf(const FaceCorners& f) {
    return AABB(vec3f(std::min({f.S.x, f.U.x, f.V.x}), std::min({f.S.y, f.U.y, f.V.y}),
                      std::min({f.S.z, f.U.z, f.V.z})),
                vec3f(std::max({f.S.x, f.U.x, f.V.x}), std::max({f.S.y, f.U.y, f.V.y}),
                      std::max({f.S.z, f.U.z, f.V.z})));
}

// Bit for bit, so that a coordinate of -0 is not taken for one of +0.
bool sameBits(const vec3f& a, const vec3f& b) {
    // Each of the three coordinates is compared as raw bytes rather than with ==.
    return std::memcmp(&a.x, &b.x, sizeof a.x) == 0 && std::memcmp(&a.y, &b.y, sizeof a.y) == 0 &&
           std::memcmp(&a.z, &b.z, sizeof a.z) == 0;
}

// Compares the lists in order, point by point and edge by edge up to segmentCount. The same points
// in another order count as different, so a face reuses its old triangles only when its cuts come
// out exactly as before.
bool sameCuts(const std::vector<CutPoint>& a, const std::vector<CutPoint>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!sameBits(a[i].point, b[i].point) || a[i].segmentCount != b[i].segmentCount) return false;
        for (int s = 0; s < a[i].segmentCount; ++s)
            if (!sameBits(a[i].segments[s].first, b[i].segments[s].first) ||
                !sameBits(a[i].segments[s].second, b[i].segments[s].second))
                return false;
    }
    return true;
}

// The boxes of the list other than skip that box may touch, in list order. Generous by a margin
// far above rounding, so a box whose faces the float tests could find crossing is never missed.
std::vector<int> boxesNear(const AABB& box, const std::vector<KelmarCollider>& boxes, int skip) {
    // The indices come out in increasing order and exclude skip, which cutBox relies on to split
    // earlier boxes from later ones at j.
    std::vector<int> near;
    for (int k = 0; k < static_cast<int>(boxes.size()); ++k)
        if (k != skip && overlapWithin(box, boxes[k].aabb, nearMargin(box, boxes[k].aabb))) near.push_back(k);
    return near;
}

} // namespace

// Cuts box j against its near boxes, triangulates each face, then keeps the triangles that bound
// the water. before is the box's previous result, and faces are matched with it by position f. A
// face whose cut list is unchanged copies its old triangles and uvs instead of running the
// triangulator.
CollisionMeshBuilder::KeptFaces CollisionMeshBuilder::cutBox(const std::vector<KelmarCollider>& boxes, int j,
                                                             const KeptFaces* before) {
    auto facesOf = [](const KelmarCollider& c) {
        Object3D mesh;
        triangulateAABB(c.aabb, mesh, c.inside);
        return meshFaces(mesh);
    };
    const std::vector<FaceCorners> faces = facesOf(boxes[j]);
    const std::vector<int> near = boxesNear(boxes[j].aabb, boxes, j);
    // Only faces whose bounds come within the margin can cross; most pairs of a box standing in
    // the water and the water's faces are skipped on this test alone.
    std::vector<std::vector<FaceCorners>> nearFaces;
    nearFaces.reserve(near.size());
    for (int k : near)
        nearFaces.push_back(facesOf(boxes[k]));
    std::vector<AABB> ownBounds;
    for (const FaceCorners& f : faces)
        ownBounds.push_back(boundsOf(f));
    std::vector<std::vector<AABB>> nearBounds;
    for (const std::vector<FaceCorners>& list : nearFaces) {
        nearBounds.emplace_back();
        for (const FaceCorners& f : list)
            nearBounds.back().push_back(boundsOf(f));
    }

    // A face's cut points in the order the whole rebuild gathers them: from the earlier boxes,
    // the face's own corners, then from the later boxes.
    KeptFaces result;
    result.faces.resize(faces.size());
    for (size_t f = 0; f < faces.size(); ++f) {
        const FaceCorners& face = faces[f];
        auto mayCross = [&](size_t n, size_t g) {
            return overlapWithin(ownBounds[f], nearBounds[n][g], nearMargin(ownBounds[f], nearBounds[n][g]));
        };
        std::vector<CutPoint>& cuts = result.faces[f].cuts;
        size_t n = 0;
        // near is sorted and never holds j, so this loop stops at the first later box. The second
        // loop continues from that n. Earlier boxes' faces go in as crossFaces' first argument, so
        // the tests run in the same roles as in the whole rebuild.
        for (; n < near.size() && near[n] < j; ++n)
            for (size_t g = 0; g < nearFaces[n].size(); ++g)
                if (mayCross(n, g)) addCrossing(cuts, crossFaces(nearFaces[n][g], face));
        addCorners(cuts, face);
        for (; n < near.size(); ++n)
            for (size_t g = 0; g < nearFaces[n].size(); ++g)
                if (mayCross(n, g)) addCrossing(cuts, crossFaces(face, nearFaces[n][g]));
        FaceCut& cut = result.faces[f];
        // A face added since before, or one with changed cuts, is triangulated afresh.
        if (before && f < before->faces.size() && sameCuts(before->faces[f].cuts, cuts)) {
            cut.triangles = before->faces[f].triangles;
            cut.uvs = before->faces[f].uvs;
        } else {
            triangulator.run(cuts, face, faceNormal(face), cut.triangles, cut.uvs);
        }
    }

    // Only a box near this one can hold a point of its faces.
    for (const FaceCut& cut : result.faces)
        for (size_t t = 0; t < cut.triangles.size(); ++t) {
            const Triangle& triangle = cut.triangles[t];
            // Axis slivers never reach the centroid test and are always dropped.
            if (isAxisSliver(triangle)) continue;
            const vec3f G = centroid(triangle);
            const KelmarCollider* holder = nullptr;
            // Takes the first holder in list order, because near is sorted. The test is exclusive,
            // so a centroid lying on a box's surface is not held by it.
            for (size_t n = 0; n < near.size() && !holder; ++n)
                if (boxes[near[n]].aabb.containsPointExclusive(G)) holder = &boxes[near[n]];
            if (!keepsTriangle(boxes[j].inside, holder)) continue;
            result.triangles.push_back(triangle);
            result.uvs.push_back(cut.uvs[t]);
        }
    return result;
}

MeshEdit CollisionMeshBuilder::apply(std::vector<KelmarCollider> next, const std::vector<int>& previous,
                                     std::vector<int> recut) {
    // Sorting and removing duplicates is needed because replace can list a box both as an old and
    // a new neighbour, and build and the others append index itself.
    std::sort(recut.begin(), recut.end());
    recut.erase(std::unique(recut.begin(), recut.end()), recut.end());
    std::vector<KeptFaces> fresh;
    fresh.reserve(recut.size());
    for (int j : recut)
        fresh.push_back(cutBox(next, j, previous.empty() || previous[j] < 0 ? nullptr : &kept[previous[j]]));

    size_t triangles = 0;
    // Counts the triangles before anything is committed: recut boxes take their fresh count, the
    // others their kept count through previous.
    for (size_t k = 0, r = 0; k < next.size(); ++k) {
        if (r < recut.size() && recut[r] == static_cast<int>(k))
            triangles += fresh[r++].triangles.size();
        else
            triangles += kept[previous[k]].triangles.size();
    }
    // appendTriangle adds three vertices per triangle. Returning here leaves list, kept and out as
    // they were.
    if (3 * triangles > Object3D::maxVertices) return MeshEdit::tooManyVertices;

    // Commits: recut boxes take their fresh faces, the rest move their old entry from kept into
    // the new slot.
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

// Rebuilds the output mesh from every kept triangle, box by box in list order, so each triangle
// gets its own three vertices and face normal.
void CollisionMeshBuilder::assemble() {
    out.reset();
    for (const KeptFaces& box : kept)
        for (size_t t = 0; t < box.triangles.size(); ++t)
            appendTriangle(out, box.triangles[t], box.uvs[t]);
    out.computeNormalsFromFacesNonSharedVertices();
}

// Recuts every box with nothing to reuse. If the result is too large, apply has left kept empty,
// so assemble here yields an empty mesh.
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

// Indices do not change, so previous is the identity. Both neighbour sets skip index, which is
// appended once at the end.
MeshEdit CollisionMeshBuilder::replace(int index, const KelmarCollider& box) {
    if (index < 0 || index >= static_cast<int>(list.size())) return MeshEdit::noSuchBox;
    // Recuts the boxes near the old box in list and those near the new box in next.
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
    // index may equal the list size, which appends the box.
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
    // Neighbours are found in the old list, which skips the removed box, then shifted down past it
    // to match next.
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
