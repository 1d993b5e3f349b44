#pragma once

#include <array>
#include <vector>

#include "Kelmar.h"

// Everything of one room that an edit may change, copied out so an undo puts it back exactly.
// The records go back into the same slots of the room's fixed tables, so every pointer that
// was right when the state was taken (object groups to transforms, collectibles to objects,
// code trees to doors, flags and paths) is right again after restore. Code trees of every room
// are kept, because a tree of another room may point at this room's doors and flags.
struct RoomState {
    std::vector<Kelmar::KelmarDisplayable> objects;
    std::vector<Kelmar::Collectible> collectibles;
    std::vector<Kelmar::Lever> levers;
    std::vector<Kelmar::Door> doors;
    std::vector<Kelmar::Mechanism> mechanisms;
    std::vector<Kelmar::Trigger> triggers;
    std::vector<Kelmar::ObjectGroup> childGroups;
    std::vector<Kelmar::CameraPath> cameraPaths;
    // The listed colliders only; the generated ones follow from the objects.
    std::vector<Kelmar::Collider> boxes;
    std::vector<Kelmar::Collider> toggleables;
    std::vector<bool> toggleableActive;
    std::vector<std::string> toggleableIds;
    std::vector<std::array<Kelmar::CodeTree, Kelmar::Room::maxCodeTreeNodes>> codeTrees;
    std::vector<uint32_t> codeTreeCounts;
};

RoomState captureRoom(const Kelmar& game, const Kelmar::Room& room);
// Puts the records back; the generated colliders and the meshes are the caller's to rebuild. The room's
// collider tables must have room for the state's boxes (RoomEditor gives them full capacity).
void restoreRoom(Kelmar& game, Kelmar::Room& room, const RoomState& state);
