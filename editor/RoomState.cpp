/*
 * Snapshots a room's editable tables into a RoomState and writes them back into the same slots.
 * captureRoom copies each fixed table up to its count, plus the whole code-tree array of every
 * room in game order. restoreRoom copies each record back in place and resets the counts.
 */
#include "RoomState.h"

// Copies the first count records; the table must hold at least that many.
template <class T> static std::vector<T> copyOf(const T* table, uint32_t count) {
    return std::vector<T>(table, table + count);
}

// Overwrites the table's leading slots and sets count to the copy's size, so records past it stay
// in memory but fall outside the count; the table must have room for the copy.
template <class T> static void putBack(T* table, uint32_t& count, const std::vector<T>& copy) {
    std::copy(copy.begin(), copy.end(), table);
    count = static_cast<uint32_t>(copy.size());
}

RoomState captureRoom(const Kelmar& game, const Kelmar::Room& room) {
    RoomState s;
    s.objects = copyOf(room.staticObjects, room.staticObjectCount);
    s.collectibles = copyOf(room.collectibles, room.collectibleCount);
    s.levers = copyOf(room.levers, room.leverCount);
    s.doors = copyOf(room.doors, room.doorCount);
    s.mechanisms = copyOf(room.mechanisms, room.mechanismCount);
    s.triggers = copyOf(room.triggers, room.triggerCount);
    s.childGroups.assign(room.childGroups.begin(), room.childGroups.end());
    s.cameraPaths = room.cameraPaths;
    // Only the leading listedColliderCount colliders are saved; restore sets staticColliderCount
    // back to this same number.
    s.boxes = copyOf(room.staticColliders.get(), room.listedColliderCount);
    s.toggleables = copyOf(room.toggleableColliders.get(), room.toggleableColliderCount);
    s.toggleableActive.assign(room.toggleableActive.get(),
                              room.toggleableActive.get() + room.toggleableColliderCount);
    s.toggleableIds = room.toggleableIds;
    for (const Kelmar::Room& any : game.rooms) {
        s.codeTrees.emplace_back();
        // The whole fixed array is copied, not just the used nodes, so restore rewrites every slot
        // of each room's tree.
        std::copy(std::begin(any.codeTreeNodes), std::end(any.codeTreeNodes), s.codeTrees.back().begin());
        s.codeTreeCounts.push_back(any.codeTreeNodeCount);
    }
    return s;
}

void restoreRoom(Kelmar& game, Kelmar::Room& room, const RoomState& s) {
    putBack(room.staticObjects, room.staticObjectCount, s.objects);
    putBack(room.collectibles, room.collectibleCount, s.collectibles);
    putBack(room.levers, room.leverCount, s.levers);
    putBack(room.doors, room.doorCount, s.doors);
    putBack(room.mechanisms, room.mechanismCount, s.mechanisms);
    putBack(room.triggers, room.triggerCount, s.triggers);
    // Element by element: the children of groups point at these very list nodes.
    auto group = room.childGroups.begin();
    // Stops at the shorter of the saved and current group lists, so groups added since capture
    // keep their present values.
    for (size_t i = 0; i < s.childGroups.size() && group != room.childGroups.end(); ++i, ++group)
        *group = s.childGroups[i];
    // The paths' buffer was reserved once, so assigning keeps the addresses trees point at.
    room.cameraPaths.assign(s.cameraPaths.begin(), s.cameraPaths.end());
    // The generated colliders after them are the caller's to make again from the objects.
    std::copy(s.boxes.begin(), s.boxes.end(), room.staticColliders.get());
    room.listedColliderCount = static_cast<uint32_t>(s.boxes.size());
    room.staticColliderCount = room.listedColliderCount;
    putBack(room.toggleableColliders.get(), room.toggleableColliderCount, s.toggleables);
    std::copy(s.toggleableActive.begin(), s.toggleableActive.end(), room.toggleableActive.get());
    room.toggleableIds = s.toggleableIds;
    // Index r follows the game.rooms order at capture, so the game must still have at least that
    // many rooms in that order.
    for (size_t r = 0; r < s.codeTrees.size(); ++r) {
        std::copy(s.codeTrees[r].begin(), s.codeTrees[r].end(), game.rooms[r].codeTreeNodes);
        game.rooms[r].codeTreeNodeCount = s.codeTreeCounts[r];
    }
}
