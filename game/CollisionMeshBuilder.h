#pragma once

#include <vector>

#include "CollisionFaces.h"
#include "CollisionTools.h"
#include "KelmarCollider.h"
#include "Object3D.h"

// The room's collision mesh kept up to date while its boxes are edited one at a time. A box's
// surviving triangles depend only on the box and on the boxes it touches, in list order, and the
// mesh lists them box by box; so an edit re-cuts the boxes that touched the edited one before or
// touch it after, and reassembles the mesh from every box's kept triangles. The mesh equals what
// reTriangulateFromTriangleIntersections builds from the same boxes, in the same order, bit for
// bit; that whole rebuild stays the loader's way and the reference.
// Unlike the whole rebuild, it prints nothing for faces that meet in a single point.

// What an edit came to. Anything but done leaves the boxes and the mesh as they were.
enum class MeshEdit { done, noSuchBox, tooManyVertices };

// One line saying what the result means, for the editor's overlay.
const char* meshEditMessage(MeshEdit result);

class CollisionMeshBuilder {
public:
    // Replaces everything with the mesh of these boxes. tooManyVertices leaves no boxes and an
    // empty mesh, as the loader leaves a room whose mesh cannot be built.
    MeshEdit build(const std::vector<KelmarCollider>& boxes);

    // Moves, resizes or turns box index into the given one (water or solid).
    MeshEdit replace(int index, const KelmarCollider& box);
    // Inserts a box before position index; index equal to the count appends.
    MeshEdit insert(int index, const KelmarCollider& box);
    // Deletes box index; later boxes move down one place.
    MeshEdit remove(int index);

    const std::vector<KelmarCollider>& boxes() const { return list; }
    const Object3D& mesh() const { return out; }
    // How many boxes the last successful call re-cut (all of them after build).
    int recutCount() const { return lastRecut; }

private:
    // A face's cut points and the triangles made from them, before the keep-or-drop test. A face
    // whose cut points come out the same, bit for bit and in the same order, gives the same
    // triangles, so an edit that leaves a face uncut skips its re-triangulation.
    struct FaceCut {
        std::vector<collisionfaces::CutPoint> cuts;
        std::vector<Triangle> triangles;
        std::vector<TriangleUV> uvs;
    };
    // A box's faces, and its triangles that survive in the order the whole rebuild emits them.
    struct KeptFaces {
        std::vector<FaceCut> faces;
        std::vector<Triangle> triangles;
        std::vector<TriangleUV> uvs;
    };

    std::vector<KelmarCollider> list;
    std::vector<KeptFaces> kept;
    Object3D out;
    int lastRecut = 0;
    collisionfaces::FaceTriangulator triangulator;

    // Re-cuts the boxes recut of next (each index once), where next[k] was list[previous[k]]
    // (-1 for a new box); commits unless the mesh would need too many vertices.
    MeshEdit apply(std::vector<KelmarCollider> next, const std::vector<int>& previous,
                   std::vector<int> recut);
    // Box j's faces cut by the boxes near it; faces whose cut points match before's are reused.
    KeptFaces cutBox(const std::vector<KelmarCollider>& boxes, int j, const KeptFaces* before);
    void assemble();
};
