// The edits themselves: each changes the records of the room and leaves the colliders and meshes
// to RoomEditor::follow. Tables that shift (objects, doors, toggleable flags) have every pointer
// into them moved along, or the edit is refused when something still needs what it removes.
#include "RoomEditor.h"

#include <algorithm>
#include <cmath>
#include <set>

using Room = Kelmar::Room;
using Collider = Kelmar::Collider;

namespace {

// Axis names for messages, indexed by the same 0..2 that component takes.
const char* const axisNames[3] = {"x", "y", "z"};

// Gives a reference to one coordinate so an edit can write it; any axis other than 0 or 1 yields
// z, so the public edits check 0..2 first.
float& component(vec3f& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// True when the group, or any group below it through children, lists this transform among those it
// poses.
bool groupMoves(const Kelmar::ObjectGroup& group, const Transform* transform) {
    if (std::find(group.transforms.begin(), group.transforms.end(), transform) != group.transforms.end())
        return true;
    for (const Kelmar::ObjectGroup* child : group.children)
        if (groupMoves(*child, transform)) return true;
    return false;
}

bool mechanismMoves(const Kelmar::Mechanism& m, const Transform* transform) {
    for (const Kelmar::ObjectGroup& group : m.objectGroups)
        if (groupMoves(group, transform)) return true;
    return false;
}

// The mechanism that poses the object, as a message names it, or "" when none does. Its pose
// overwrites the object's position at every load, so such an object is neither moved nor deleted.
std::string moverOf(const Room& room, const Transform* transform) {
    // Room mechanisms are checked before lever mechanisms, so an object posed by both is named by
    // the room mechanism: its id quoted, or its index when the id is empty.
    for (uint32_t k = 0; k < room.mechanismCount; ++k)
        if (mechanismMoves(room.mechanisms[k], transform))
            return "mechanism " +
                   (room.mechanisms[k].id.empty() ? std::to_string(k) : quoted(room.mechanisms[k].id));
    for (uint32_t k = 0; k < room.leverCount; ++k)
        if (mechanismMoves(room.levers[k].mechanism, transform))
            return "the mechanism of lever " + std::to_string(k);
    return "";
}

// Every object group of the room once: the mechanisms' and levers' own, then the child groups
// (which the others only point at).
template <class F> void forEachGroup(Room& room, F f) {
    for (uint32_t k = 0; k < room.mechanismCount; ++k)
        for (Kelmar::ObjectGroup& group : room.mechanisms[k].objectGroups)
            f(group);
    for (uint32_t k = 0; k < room.leverCount; ++k)
        for (Kelmar::ObjectGroup& group : room.levers[k].mechanism.objectGroups)
            f(group);
    for (Kelmar::ObjectGroup& group : room.childGroups)
        f(group);
}

// Matches either an object's transform address or the object's own, since object groups hold
// transforms and collectibles hold displayables; -1 when p is neither.
int objectIndexOf(const Room& room, const void* p) {
    for (uint32_t j = 0; j < room.staticObjectCount; ++j)
        if (&room.staticObjects[j].transform == p || &room.staticObjects[j] == p) return static_cast<int>(j);
    return -1;
}

bool treeUses(const Kelmar::CodeTree* node, const void* record, int depth = 0) {
    // The depth bound stops the walk after maxCodeTreeNodes levels, so a tree whose branches loop
    // back still ends; a null node, or reaching that bound, counts as not using the record.
    if (!node || depth > static_cast<int>(Room::maxCodeTreeNodes)) return false;
    return node->data == record || treeUses(node->ifTrue, record, depth + 1) ||
           treeUses(node->ifFalse, record, depth + 1);
}

// The lever, collectible or trigger (with its room) whose code tree acts on record, or "".
std::string treeUser(const Kelmar& game, const void* record) {
    // Every room is searched, since a code tree in one room may act on a door or flag of another;
    // the first user found is the one named.
    for (const auto& [name, room] : game.roomsByName) {
        const std::string in = " of room " + quoted(name);
        for (uint32_t k = 0; k < room->leverCount; ++k)
            if (treeUses(room->levers[k].codeTree, record))
                return "the code tree of lever " + std::to_string(k) + in;
        for (uint32_t k = 0; k < room->collectibleCount; ++k)
            if (treeUses(room->collectibles[k].trigger.codeTree, record))
                return "the code tree of collectible " + std::to_string(k) + in;
        for (uint32_t k = 0; k < room->triggerCount; ++k)
            if (treeUses(room->triggers[k].codeTree, record))
                return "the code tree of trigger " + std::to_string(k) + in;
    }
    return "";
}

// Every code-tree node of the game that pointed at table[j], j > removed, points at table[j - 1].
template <class T> void shiftTreeData(Kelmar& game, T* table, uint32_t count, uint32_t removed) {
    for (Room& room : game.rooms)
        for (Kelmar::CodeTree& node : room.codeTreeNodes) {
            T* p = static_cast<T*>(node.data);
            // Only pointers strictly past the removed slot and below the old count move down. A
            // pointer at the removed slot itself is left as it is, which is why remove refuses a
            // door or flag a tree still uses. This must run before eraseAt, while count still
            // covers the last slot.
            if (p > table + removed && p < table + count) node.data = p - 1;
        }
}

template <class T> void eraseAt(T* table, uint32_t& count, uint32_t index) {
    // Moves the later entries down one place; the last slot is left holding a moved-from value
    // outside the new count. index must be below count.
    std::move(table + index + 1, table + count, table + index);
    --count;
}

// Waypoints are spread evenly over their path's time once one is added or removed.
void spreadWaypoints(Kelmar::CameraPath& path) {
    // Example: three waypoints get ratios 0, 0.5 and 1; a single one gets 0, as n - 1 would be
    // zero.
    const size_t n = path.waypoints.size();
    for (size_t w = 0; w < n; ++w)
        path.waypoints[w].timeRatio = n > 1 ? static_cast<float>(w) / static_cast<float>(n - 1) : 0.0f;
}

// Example: side 2 round (5, 0, 0) gives (4, -1, -1) to (6, 1, 1).
AABB centred(const vec3f& centre, float side) {
    const vec3f half(side / 2, side / 2, side / 2);
    return AABB(centre - half, centre + half);
}

} // namespace

// ---- checks shared by the edits -------------------------------------------------------------

unsigned RoomEditor::generatedCount(const Room& room) const {
    unsigned count = 0;
    Collider ignored;
    for (uint32_t i = 0; i < room.staticObjectCount; ++i) {
        const Kelmar::KelmarDisplayable& object = room.staticObjects[i];
        // Counts exactly the objects follow turns into colliders: no id, no orientation given, and
        // a displayable name that generatedColliderOf knows.
        if (object.id.empty() && !object.orientationGiven &&
            generatedColliderOf(displayableName(object), object.transform.position, ignored))
            ++count;
    }
    return count;
}

bool RoomEditor::roomForColliders(const Room& room, unsigned more, std::string& message) const {
    // All three kinds share the frame's collider capacity, so their sum is checked: with 10
    // listed, 3 generated, 2 toggleable and 1 more, the edit passes while maxFrameColliders is at
    // least 16.
    if (room.listedColliderCount + generatedCount(room) + room.toggleableColliderCount + more <=
        Kelmar::maxFrameColliders)
        return true;
    message = "the room holds at most " + std::to_string(Kelmar::maxFrameColliders) +
              " colliders (listed, generated from objects and toggleable); nothing is added";
    return false;
}

bool targetExists(const Kelmar& game, const Kelmar::Room& room, const EditTarget& t) {
    const auto i = static_cast<uint32_t>(t.index);
    // A negative index fails before the unsigned copy is used. For a waypoint, index is the path
    // and sub the waypoint; for an arrival, index is the door and sub the slot of the door's room
    // in game.rooms.
    if (t.index < 0) return false;
    switch (t.kind) {
    case EditKind::object:
        return i < room.staticObjectCount;
    case EditKind::box:
        return i < room.listedColliderCount;
    case EditKind::toggleable:
        return i < room.toggleableColliderCount;
    case EditKind::trigger:
        return i < room.triggerCount;
    case EditKind::door:
        return i < room.doorCount;
    case EditKind::lever:
        return i < room.leverCount;
    case EditKind::collectible:
        return i < room.collectibleCount;
    case EditKind::waypoint:
        return i < room.cameraPaths.size() && t.sub >= 0 &&
               static_cast<size_t>(t.sub) < room.cameraPaths[i].waypoints.size();
    case EditKind::arrival:
        // An arrival also requires that door to still lead to this room, since its destination can
        // be changed.
        return t.sub >= 0 && static_cast<unsigned>(t.sub) < Kelmar::maxRooms &&
               i < game.rooms[t.sub].doorCount && game.rooms[t.sub].doors[i].room == &room;
    }
    return false;
}

// The box of a box kind.
static AABB& boxOf(Room& room, const EditTarget& t) {
    // The default branch covers listed boxes and any other kind, so callers must handle objects,
    // waypoints and arrivals before calling this.
    switch (t.kind) {
    case EditKind::toggleable:
        return room.toggleableColliders[t.index].aabb;
    case EditKind::trigger:
        return room.triggers[t.index].aabb;
    case EditKind::door:
        return room.doors[t.index].roomChangeAABB;
    case EditKind::lever:
        return room.levers[t.index].interactionAABB;
    case EditKind::collectible:
        return room.collectibles[t.index].trigger.aabb;
    default:
        return room.staticColliders[t.index].aabb;
    }
}

static bool selectionExists(const Kelmar& game, const Room& room, const std::vector<EditTarget>& selection,
                            std::string& message) {
    // One entry that no longer names a record refuses the whole edit, so no part of a stale
    // selection is acted on.
    if (selection.empty()) {
        message = "nothing is selected";
        return false;
    }
    for (const EditTarget& t : selection)
        if (!targetExists(game, room, t)) {
            message = "the selection names something this room does not hold; select again";
            return false;
        }
    return true;
}

void RoomEditor::placePieceBoxes(Room& room, int objectIndex, const std::vector<int>& colliders) {
    // Pairs the k-th placed piece box with the k-th collider found before the object changed, and
    // skips -1 entries. The colliders must be looked up before the move or turn, because
    // pieceColliders matches boxes by their exact old coordinates.
    const std::vector<AABB> boxes = pieceBoxesOf(room.staticObjects[objectIndex]);
    for (size_t k = 0; k < colliders.size() && k < boxes.size(); ++k)
        if (colliders[k] >= 0) room.staticColliders[colliders[k]].aabb = boxes[k];
}

// ---- move, turn, resize -------------------------------------------------------------------------

bool RoomEditor::moveTarget(const EditTarget& t, int axis, float amount, std::string& message) {
    Room& r = room();
    vec3f shift;
    component(shift, axis) = amount;
    auto moveObject = [&](int i) {
        Kelmar::KelmarDisplayable& object = r.staticObjects[i];
        // A posed object is refused because its mechanism would put it back at every load.
        if (const std::string mover = moverOf(r, &object.transform); !mover.empty()) {
            message = "object " + std::to_string(i) + " is posed by " + mover +
                      ", which sets its place at every load; move the mechanism instead";
            return false;
        }
        // Read before the position changes: pieceColliders matches the boxes at the object's
        // current place.
        const std::vector<int> pieces = pieceColliders(r, i);
        object.transform.position = object.transform.position + shift;
        placePieceBoxes(r, i, pieces);
        return true;
    };
    switch (t.kind) {
    case EditKind::object:
        return moveObject(t.index);
    // Trigger boxes are relative: a trigger's to its position, a collectible's to its object.
    case EditKind::collectible: {
        // The collectible's box is relative to its object, so the object is what moves; when no
        // object is found, nothing moves and the move still succeeds.
        const int shown = objectIndexOf(r, r.collectibles[t.index].displayable);
        return shown < 0 || moveObject(shown);
    }
    case EditKind::trigger:
        r.triggers[t.index].position = r.triggers[t.index].position + shift;
        return true;
    case EditKind::waypoint: {
        // Eye and target move together, so the camera keeps its view direction.
        Kelmar::CameraWaypoint& w = r.cameraPaths[t.index].waypoints[t.sub];
        w.eye = w.eye + shift;
        w.target = w.target + shift;
        return true;
    }
    case EditKind::arrival: {
        // The arrival lives in the door's record of room slot sub; edit already added that room to
        // the step because the selection holds the arrival.
        vec3f& at = game.rooms[t.sub].doors[t.index].playerPosition;
        at = at + shift;
        return true;
    }
    default:
        break;
    }
    // Door, lever, toggleable and listed boxes are in room coordinates, so both corners shift.
    AABB& box = boxOf(r, t);
    box = AABB(box.min + shift, box.max + shift);
    return true;
}

bool RoomEditor::move(int axis, float amount, std::string& message) {
    // Checked before edit, so a bad axis records no step and changes nothing.
    if (axis < 0 || axis > 2) {
        message = "no axis " + std::to_string(axis) + " (0 is x, 1 is y, 2 is z)";
        return false;
    }
    // All selected targets move as one step; a refusal partway leaves earlier targets moved until
    // edit restores the state it captured before the change.
    return edit(room(), message, [&](std::string& why) {
        if (!selectionExists(game, room(), selection, why)) return false;
        for (const EditTarget& t : selection)
            if (!moveTarget(t, axis, amount, why)) return false;
        return true;
    });
}

bool RoomEditor::turn(int axis, float degrees, std::string& message) {
    if (axis < 0 || axis > 2) {
        message = "no axis " + std::to_string(axis) + " (0 is x, 1 is y, 2 is z)";
        return false;
    }
    return edit(room(), message, [&](std::string& why) {
        Room& r = room();
        if (!selectionExists(game, r, selection, why)) return false;
        for (const EditTarget& t : selection) {
            if (t.kind != EditKind::object) {
                why = "only objects turn; boxes stay aligned with the axes (grow or shrink a face instead)";
                return false;
            }
            Kelmar::KelmarDisplayable& object = r.staticObjects[t.index];
            if (const std::string mover = moverOf(r, &object.transform); !mover.empty()) {
                why = "object " + std::to_string(t.index) + " is posed by " + mover +
                      "; turn the mechanism instead";
                return false;
            }
            const std::vector<int> pieces = pieceColliders(r, t.index);
            // Only piece boxes matched to a listed collider count: an object whose piece boxes are
            // absent from the room turns freely.
            const bool hasBoxes = std::any_of(pieces.begin(), pieces.end(), [](int c) { return c >= 0; });
            // fmod keeps the sign of degrees, so -90 and 270 pass with a remainder of 0 while 45
            // is refused.
            if (hasBoxes && (axis != 2 || std::fmod(degrees, 90.0f) != 0)) {
                why = "object " + std::to_string(t.index) +
                      " brings boxes, which stay aligned with the axes: it turns only in steps of 90 degrees "
                      "about z";
                return false;
            }
            vec3f unit;
            component(unit, axis) = 1;
            // The new turn is composed with the current orientation through grassman, with the
            // current orientation as the first factor.
            object.transform.orientation = Quaternion::grassman(
                object.transform.orientation, Quaternion::getQuaternionFromAxisAndAngle(unit, degrees));
            // Marking the orientation as given also stops follow from generating a collider for
            // this object, since it generates them only for objects with no id and no given
            // orientation.
            object.orientationGiven = true;
            // The matched colliders then take the turned piece boxes; pieceBoxesOf places boxes
            // only for quarter turns about z, which the check above ensures.
            placePieceBoxes(r, t.index, pieces);
        }
        return true;
    });
}

bool RoomEditor::resizeFace(int face, float amount, std::string& message) {
    if (face < 0 || face > 5) {
        message = "no face " + std::to_string(face) + " (0 to 5: -x, +x, -y, +y, -z, +z)";
        return false;
    }
    return edit(room(), message, [&](std::string& why) {
        Room& r = room();
        if (!selectionExists(game, r, selection, why)) return false;
        // Faces come in pairs per axis: 0 and 1 are x, 2 and 3 are y, 4 and 5 are z.
        const int axis = face / 2;
        for (const EditTarget& t : selection) {
            if (!isBoxKind(t.kind)) {
                why = "only boxes grow and shrink; an object, a waypoint or an arrival point is selected";
                return false;
            }
            AABB& box = boxOf(r, t);
            // Odd faces are the max side and grow by adding, even faces the min side and grow by
            // subtracting: face 4 with amount 1 lowers min.z by 1, and with -1 raises it.
            if (face % 2)
                component(box.max, axis) += amount;
            else
                component(box.min, axis) -= amount;
            // Written as "not at least" so that a NaN size is refused too; the box has already
            // changed here, and edit restores it on refusal.
            if (!(component(box.max, axis) - component(box.min, axis) >= minimumThickness)) {
                // to_string(0.1f) gives "0.100000", which is cut to "0.1".
                why = "the box would be thinner than " + std::to_string(minimumThickness).substr(0, 3) +
                      " along " + axisNames[axis];
                return false;
            }
        }
        return true;
    });
}

// ---- duplicate and remove -----------------------------------------------------------------------

bool RoomEditor::duplicateTarget(const EditTarget& t, std::vector<EditTarget>& made, std::string& message) {
    Room& r = room();
    // Returns true, with the message set, when the table is full; the caller then refuses.
    auto full = [&](unsigned count, unsigned capacity, const char* what) {
        if (count < capacity) return false;
        message = "the room holds at most " + std::to_string(capacity) + " " + what + "; nothing is added";
        return true;
    };
    // The new box goes right after the listed ones, and the count then leaves out the generated
    // colliders, which follow appends again behind them.
    auto appendBox = [&](const Collider& c) {
        r.staticColliders[r.listedColliderCount] = c;
        r.staticColliderCount = ++r.listedColliderCount;
    };
    const int index = t.index;
    switch (t.kind) {
    case EditKind::object: {
        if (full(r.staticObjectCount, Room::maxStaticObjects, "static objects")) return false;
        const std::vector<int> pieces = pieceColliders(r, index);
        // One collider beyond the piece boxes is kept for the copy itself: it has no id, so follow
        // generates a collider for it when it is unturned and generatedColliderOf knows its
        // displayable.
        if (!roomForColliders(r, static_cast<unsigned>(pieces.size()) + 1, message)) return false;
        Kelmar::KelmarDisplayable copy = r.staticObjects[index];
        // Ids are the room's names: the copy starts without one.
        copy.id.clear();
        copy.transform.position = copy.transform.position + duplicateOffset;
        r.staticObjects[r.staticObjectCount++] = copy;
        // The copy's boxes at its shifted place; only those matched to a listed collider of the
        // original are appended, each keeping the original's inside flag.
        const std::vector<AABB> boxes = pieceBoxesOf(copy);
        for (size_t k = 0; k < pieces.size() && k < boxes.size(); ++k)
            if (pieces[k] >= 0) appendBox({boxes[k], r.staticColliders[pieces[k]].inside});
        made.push_back({EditKind::object, static_cast<int>(r.staticObjectCount - 1)});
        return true;
    }
    case EditKind::box: {
        if (!roomForColliders(r, 1, message)) return false;
        Collider copy = r.staticColliders[index];
        copy.aabb = AABB(copy.aabb.min + duplicateOffset, copy.aabb.max + duplicateOffset);
        appendBox(copy);
        made.push_back({EditKind::box, static_cast<int>(r.listedColliderCount - 1)});
        return true;
    }
    case EditKind::toggleable: {
        if (!roomForColliders(r, 1, message)) return false;
        // The flag is copied along with the box, and toggleableIds grows so the new slot has an id
        // entry of its own.
        const uint32_t n = r.toggleableColliderCount++;
        r.toggleableColliders[n] = r.toggleableColliders[index];
        r.toggleableColliders[n].aabb = AABB(r.toggleableColliders[n].aabb.min + duplicateOffset,
                                             r.toggleableColliders[n].aabb.max + duplicateOffset);
        r.toggleableActive[n] = r.toggleableActive[index];
        r.toggleableIds.resize(n + 1);
        made.push_back({EditKind::toggleable, static_cast<int>(n)});
        return true;
    }
    case EditKind::trigger: {
        if (full(r.triggerCount, Room::maxTriggers, "triggers")) return false;
        Kelmar::Trigger copy = r.triggers[index];
        // Its box is relative to its position, so only the position shifts; the code tree pointer
        // is copied, so both triggers run the same tree.
        copy.position = copy.position + duplicateOffset;
        r.triggers[r.triggerCount++] = copy;
        made.push_back({EditKind::trigger, static_cast<int>(r.triggerCount - 1)});
        return true;
    }
    case EditKind::door: {
        if (full(r.doorCount, Room::maxDoors, "doors")) return false;
        Kelmar::Door copy = r.doors[index];
        copy.id.clear();
        copy.roomChangeAABB =
            AABB(copy.roomChangeAABB.min + duplicateOffset, copy.roomChangeAABB.max + duplicateOffset);
        r.doors[r.doorCount++] = copy;
        made.push_back({EditKind::door, static_cast<int>(r.doorCount - 1)});
        return true;
    }
    case EditKind::lever: {
        if (full(r.leverCount, Room::maxLevers, "levers")) return false;
        Kelmar::Lever copy = r.levers[index];
        copy.interactionAABB =
            AABB(copy.interactionAABB.min + duplicateOffset, copy.interactionAABB.max + duplicateOffset);
        r.levers[r.leverCount++] = copy;
        made.push_back({EditKind::lever, static_cast<int>(r.leverCount - 1)});
        return true;
    }
    case EditKind::collectible:
        message = "a collectible is not duplicated: its object would need an id of its own; add one instead";
        return false;
    case EditKind::arrival:
        message = "an arrival point belongs to its door; duplicate the door";
        return false;
    case EditKind::waypoint: {
        Kelmar::CameraPath& path = r.cameraPaths[index];
        Kelmar::CameraWaypoint copy = path.waypoints[t.sub];
        copy.eye = copy.eye + duplicateOffset;
        copy.target = copy.target + duplicateOffset;
        // Inserted right after the original, so the later waypoints of the path move up one place
        // and the times are spread again.
        path.waypoints.insert(path.waypoints.begin() + t.sub + 1, copy);
        spreadWaypoints(path);
        made.push_back({EditKind::waypoint, index, t.sub + 1});
        return true;
    }
    }
    return false;
}

bool RoomEditor::duplicate(std::string& message) {
    return edit(room(), message, [&](std::string& why) {
        if (!selectionExists(game, room(), selection, why)) return false;
        std::vector<EditTarget> made;
        for (const EditTarget& t : selection)
            if (!duplicateTarget(t, made, why)) return false;
        // The copies become the selection, so a second duplicate copies the copies.
        selection = made;
        return true;
    });
}

bool RoomEditor::removeObject(Room& r, int index, std::string& message) {
    Kelmar::KelmarDisplayable& object = r.staticObjects[index];
    if (const std::string mover = moverOf(r, &object.transform); !mover.empty()) {
        message = "object " + std::to_string(index) + " is moved by " + mover + " and cannot be deleted";
        return false;
    }
    // Pointers to the objects after it move down one place with them.
    auto shifted = [&](int j) { return j > index; };
    // Repointing comes before erasing: group transforms of later objects are moved to the slot one
    // lower, where eraseAt is about to put them. A pointer at the removed object itself is not
    // changed, because posed objects are refused above.
    forEachGroup(r, [&](Kelmar::ObjectGroup& group) {
        for (Transform*& transform : group.transforms)
            if (const int j = objectIndexOf(r, transform); shifted(j))
                transform = &r.staticObjects[j - 1].transform;
    });
    // Collectibles showing later objects follow them down the same way; remove erases the
    // collectibles of removed objects before calling this.
    for (uint32_t k = 0; k < r.collectibleCount; ++k)
        if (const int j = objectIndexOf(r, r.collectibles[k].displayable); shifted(j))
            r.collectibles[k].displayable = &r.staticObjects[j - 1];
    eraseAt(r.staticObjects, r.staticObjectCount, static_cast<uint32_t>(index));
    return true;
}

bool RoomEditor::remove(std::string& message) {
    return edit(room(), message, [&](std::string& why) {
        Room& r = room();
        if (!selectionExists(game, r, selection, why)) return false;
        // Targets are gathered into ordered sets first, so each record is removed once and every
        // table is erased from its highest index down.
        std::set<int> objects, boxes, toggleables, triggers, doors, levers, collectibles;
        std::set<std::pair<int, int>> waypoints;
        // An object takes its piece's listed colliders along with it.
        auto takeObject = [&](int i) {
            objects.insert(i);
            for (int c : pieceColliders(r, i))
                if (c >= 0) boxes.insert(c);
        };
        for (const EditTarget& t : selection) {
            switch (t.kind) {
            case EditKind::object:
                takeObject(t.index);
                break;
            case EditKind::box:
                boxes.insert(t.index);
                break;
            case EditKind::toggleable:
                toggleables.insert(t.index);
                break;
            case EditKind::trigger:
                triggers.insert(t.index);
                break;
            case EditKind::door:
                doors.insert(t.index);
                break;
            case EditKind::lever:
                levers.insert(t.index);
                break;
            case EditKind::collectible:
                collectibles.insert(t.index);
                // Removing a collectible also removes the object it shows.
                if (const int shown = objectIndexOf(r, r.collectibles[t.index].displayable); shown >= 0)
                    takeObject(shown);
                break;
            case EditKind::waypoint:
                waypoints.insert({t.index, t.sub});
                break;
            case EditKind::arrival:
                why = "an arrival point belongs to its door; delete the door in its room";
                return false;
            }
        }
        // An object shown by a collectible that stays is refused, since the collectible would
        // point at nothing.
        for (uint32_t k = 0; k < r.collectibleCount; ++k)
            if (const int shown = objectIndexOf(r, r.collectibles[k].displayable);
                objects.count(shown) && !collectibles.count(static_cast<int>(k))) {
                why = "object " + std::to_string(shown) + " is what collectible " + std::to_string(k) +
                      " shows; delete the collectible";
                return false;
            }
        // Doors and flags that any code tree uses are refused rather than left with a tree
        // pointing at them.
        for (int d : doors)
            if (const std::string user = treeUser(game, &r.doors[d]); !user.empty()) {
                why = "door " + std::to_string(d) + " is opened by " + user + " and cannot be deleted";
                return false;
            }
        for (int c : toggleables)
            if (const std::string user = treeUser(game, &r.toggleableActive[c]); !user.empty()) {
                why = "toggleable box " + std::to_string(c) + " is switched by " + user +
                      " and cannot be deleted";
                return false;
            }

        // Highest first, so the lower places still name what they named.
        for (auto w = waypoints.rbegin(); w != waypoints.rend(); ++w) {
            // Set order is path, then waypoint, so the reverse walk removes the higher waypoints
            // of each path first.
            Kelmar::CameraPath& path = r.cameraPaths[w->first];
            path.waypoints.erase(path.waypoints.begin() + w->second);
            spreadWaypoints(path);
        }
        for (auto i = levers.rbegin(); i != levers.rend(); ++i)
            eraseAt(r.levers, r.leverCount, static_cast<uint32_t>(*i));
        for (auto i = triggers.rbegin(); i != triggers.rend(); ++i)
            eraseAt(r.triggers, r.triggerCount, static_cast<uint32_t>(*i));
        for (auto i = doors.rbegin(); i != doors.rend(); ++i) {
            // Trees pointing at later doors move down first, while doorCount still includes the
            // last door.
            shiftTreeData(game, r.doors, r.doorCount, static_cast<uint32_t>(*i));
            eraseAt(r.doors, r.doorCount, static_cast<uint32_t>(*i));
            // Keeps lastDoor naming the same door for placeArrival: cleared when it is the door
            // removed, and lowered by one when it sat after it.
            if (lastDoorRoom == &r && lastDoor == *i) lastDoor = -1;
            if (lastDoorRoom == &r && lastDoor > *i) --lastDoor;
        }
        for (auto i = toggleables.rbegin(); i != toggleables.rend(); ++i) {
            const auto at = static_cast<uint32_t>(*i);
            // The flag array is shifted by hand with the old count before eraseAt lowers the count
            // shared with the collider array; an id is erased only when the id list reaches that
            // far.
            shiftTreeData(game, r.toggleableActive.get(), r.toggleableColliderCount, at);
            std::move(r.toggleableActive.get() + at + 1, r.toggleableActive.get() + r.toggleableColliderCount,
                      r.toggleableActive.get() + at);
            if (at < r.toggleableIds.size()) r.toggleableIds.erase(r.toggleableIds.begin() + at);
            eraseAt(r.toggleableColliders.get(), r.toggleableColliderCount, at);
        }
        for (auto i = collectibles.rbegin(); i != collectibles.rend(); ++i)
            eraseAt(r.collectibles, r.collectibleCount, static_cast<uint32_t>(*i));
        // Objects go after collectibles, so no remaining collectible points at a removed object; a
        // refusal here is undone by edit.
        for (auto i = objects.rbegin(); i != objects.rend(); ++i)
            if (!removeObject(r, *i, why)) return false;
        // Listed boxes are erased last, by indices taken before any removal; none of the earlier
        // steps moves the listed colliders.
        for (auto i = boxes.rbegin(); i != boxes.rend(); ++i)
            eraseAt(r.staticColliders.get(), r.listedColliderCount, static_cast<uint32_t>(*i));
        // The count drops the generated colliders, which follow rebuilds behind the listed ones.
        r.staticColliderCount = r.listedColliderCount;
        // The removed and shifted records leave the old indices meaningless, so the selection is
        // emptied.
        selection.clear();
        return true;
    });
}

// ---- additions ----------------------------------------------------------------------------------

bool RoomEditor::addObject(int displayableIndex, vec3f position, std::string& message) {
    return edit(room(), message, [&](std::string& why) {
        Room& r = room();
        // The index names an entry of the level's displayables; the new object points at that
        // entry and takes its texture.
        if (displayableIndex < 0 || static_cast<unsigned>(displayableIndex) >= game.levelDisplayableCount) {
            why = "no displayable " + std::to_string(displayableIndex) + " in the level (it has " +
                  std::to_string(game.levelDisplayableCount) + ")";
            return false;
        }
        if (r.staticObjectCount >= Room::maxStaticObjects) {
            why = "the room holds at most " + std::to_string(Room::maxStaticObjects) +
                  " static objects; nothing is added";
            return false;
        }
        Kelmar::KelmarDisplayable object;
        object.model = &game.levelDisplayables[displayableIndex];
        object.texture = object.model->texture;
        object.transform.position = position;
        const std::vector<AABB> boxes = pieceBoxesOf(object);
        // Room is needed for the piece boxes plus one for the collider follow may generate for the
        // new object, which has no id.
        if (!roomForColliders(r, static_cast<unsigned>(boxes.size()) + 1, why)) return false;
        r.staticObjects[r.staticObjectCount++] = object;
        for (const AABB& box : boxes)
            r.staticColliders[r.listedColliderCount++] = {box, false};
        r.staticColliderCount = r.listedColliderCount;
        selection = {{EditKind::object, static_cast<int>(r.staticObjectCount - 1)}};
        return true;
    });
}

bool RoomEditor::addBox(vec3f centre, std::string& message, bool water) {
    return edit(room(), message, [&](std::string& why) {
        Room& r = room();
        if (!roomForColliders(r, 1, why)) return false;
        // water becomes the collider's inside flag.
        r.staticColliders[r.listedColliderCount++] = {centred(centre, newBoxSide), water};
        r.staticColliderCount = r.listedColliderCount;
        selection = {{EditKind::box, static_cast<int>(r.listedColliderCount - 1)}};
        return true;
    });
}

bool RoomEditor::addTrigger(vec3f centre, std::string& message) {
    return edit(room(), message, [&](std::string& why) {
        Room& r = room();
        if (r.triggerCount >= Room::maxTriggers) {
            why =
                "the room holds at most " + std::to_string(Room::maxTriggers) + " triggers; nothing is added";
            return false;
        }
        // The trigger takes one node from the room's fixed pool of code-tree nodes, so a full pool
        // refuses it.
        if (r.codeTreeNodeCount >= Room::maxCodeTreeNodes) {
            why = "the room's " + std::to_string(Room::maxCodeTreeNodes) +
                  " code-tree nodes are used; a new trigger needs one";
            return false;
        }
        // A tree of one node that asks and does nothing: a place for the author's code that
        // saves and loads as it is.
        Kelmar::CodeTree& node = r.codeTreeNodes[r.codeTreeNodeCount++];
        node = Kelmar::CodeTree();
        node.func = Room::StringToCodeTreeFunc("hasGoldKey");
        Kelmar::Trigger& trigger = r.triggers[r.triggerCount++];
        trigger = Kelmar::Trigger();
        trigger.codeTree = &node;
        // The box is centred on the origin because a trigger's box is relative to its position.
        trigger.aabb = centred(vec3f(0, 0, 0), newBoxSide);
        trigger.position = centre;
        selection = {{EditKind::trigger, static_cast<int>(r.triggerCount - 1)}};
        return true;
    });
}

bool RoomEditor::addDoor(vec3f centre, std::string& message) {
    // The room is taken before edit so the change can record it as lastDoorRoom.
    Room& r = room();
    return edit(r, message, [&](std::string& why) {
        if (r.doorCount >= Room::maxDoors) {
            why = "the room holds at most " + std::to_string(Room::maxDoors) + " doors; nothing is added";
            return false;
        }
        Kelmar::Door& door = r.doors[r.doorCount++];
        door = Kelmar::Door();
        door.roomChangeAABB = centred(centre, newBoxSide);
        lastDoorRoom = &r;
        lastDoor = static_cast<int>(r.doorCount - 1);
        selection = {{EditKind::door, lastDoor}};
        return true;
    });
}

bool RoomEditor::placeArrival(Room& destination, vec3f position, std::string& message) {
    // Checked outside edit, so nothing is recorded; removing doors lowers or clears lastDoor,
    // which keeps this check meaningful.
    if (!lastDoorRoom || lastDoor < 0 || static_cast<uint32_t>(lastDoor) >= lastDoorRoom->doorCount) {
        message = "add a door first: the arrival point is placed for the door added last";
        return false;
    }
    // The destination must be one of the level's rooms, compared by address.
    bool known = false;
    for (const auto& [name, room] : game.roomsByName)
        known = known || room == &destination;
    if (!known) {
        message = "the destination is not a room of the level";
        return false;
    }
    Room& doorRoom = *lastDoorRoom;
    const int door = lastDoor;
    // The step is made on the door's room, which may not be the current room; the change itself
    // never refuses, though follow still can.
    return edit(doorRoom, message, [&](std::string&) {
        doorRoom.doors[door].room = &destination;
        doorRoom.doors[door].playerPosition = position;
        return true;
    });
}

bool RoomEditor::addWaypoint(vec3f eye, vec3f target, vec3f up, std::string& message) {
    return edit(room(), message, [&](std::string& why) {
        Room& r = room();
        int path = -1;
        // A single selected waypoint that still exists chooses its path; otherwise a new path is
        // started.
        if (selection.size() == 1 && selection[0].kind == EditKind::waypoint &&
            targetExists(game, r, selection[0]))
            path = selection[0].index;
        if (path < 0) {
            // The limit matches the reserve made when the room was prepared, so push_back never
            // moves the paths that code trees point at.
            if (r.cameraPaths.size() >= maxCameraPaths) {
                why =
                    "the room holds at most " + std::to_string(maxCameraPaths) + " camera paths while edited";
                return false;
            }
            Kelmar::CameraPath fresh;
            fresh.duration = newPathDuration;
            r.cameraPaths.push_back(fresh);
            path = static_cast<int>(r.cameraPaths.size() - 1);
        }
        Kelmar::CameraWaypoint waypoint;
        waypoint.eye = eye;
        waypoint.target = target;
        waypoint.up = up;
        // Appended at the end of the path whichever waypoint was selected, then the times are
        // spread again.
        r.cameraPaths[path].waypoints.push_back(waypoint);
        spreadWaypoints(r.cameraPaths[path]);
        selection = {{EditKind::waypoint, path, static_cast<int>(r.cameraPaths[path].waypoints.size() - 1)}};
        return true;
    });
}
