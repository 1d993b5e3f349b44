// The shared-face pass of the level checker: reruns the collision-mesh builder on a room's
// listed boxes and names the pairs it cannot cut.
#include "SharedFaces.h"

#include "CollisionTools.h"

#include <memory>
#include <string>

// Only the first listedColliderCount entries of staticColliders are checked, and an empty list
// returns before anything is allocated.
std::vector<LevelProblem> checkSharedFaces(const Kelmar::Room& room) {
    const int count = static_cast<int>(room.listedColliderCount);
    if (count == 0) return {};
    std::unique_ptr<Kelmar::Collider[]> colliders(new Kelmar::Collider[count]);
    std::unique_ptr<Object3D[]> meshes(new Object3D[count]);
    for (int i = 0; i < count; ++i) {
        colliders[i] = room.staticColliders[i];
        // Each copied box gets its own triangle mesh, and the builder below takes the boxes and
        // meshes as parallel arrays indexed alike.
        triangulateAABB(colliders[i].aabb, meshes[i], colliders[i].inside);
    }
    Object3D mesh;
    std::vector<std::pair<int, int>> unmatched;
    // The built mesh is thrown away; only the index pairs the builder could not cut are used, each
    // index into the listed colliders.
    reTriangulateFromTriangleIntersections(mesh, colliders.get(), meshes.get(), count, &unmatched);

    std::vector<LevelProblem> out;
    // One problem per pair, filed under box a and naming box b: the pair (2, 5) gives member
    // "room.staticCollisionsSet[2]" and a message starting "note: meets
    // room.staticCollisionsSet[5]".
    for (const auto& [a, b] : unmatched) {
        const std::string other = "room.staticCollisionsSet[" + std::to_string(b) + "]";
        out.push_back({room.path, "room.staticCollisionsSet[" + std::to_string(a) + "]",
                       "note: meets " + other +
                           " where the collision-mesh builder cannot cut them (it prints \"Impossible!\" "
                           "then, while building the room's mesh): they share a face. The mesh keeps the "
                           "uncut faces; to silence the line, let one box overlap the other a little"});
    }
    return out;
}
