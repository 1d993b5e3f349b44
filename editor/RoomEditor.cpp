// The room editor's frame of work: the rooms made ready for edits, each edit run as one step
// with the colliders and meshes following it, the history, picking and the save.
#include "RoomEditor.h"

#include "CollisionTools.h"
#include "RoomLoad.h"

#include <algorithm>
#include <cmath>

using Room = Kelmar::Room;
using Collider = Kelmar::Collider;

namespace {

bool sameBox(const Collider& x, const Collider& y) {
    return x.inside == y.inside && x.aabb.min == y.aabb.min && x.aabb.max == y.aabb.max;
}

bool sameBoxes(const std::vector<Collider>& a, const std::vector<Collider>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameBox);
}

// Points every code tree of the game at the new home of what moved from old[0..count) to
// fresh[0..count), with the given stride.
template <class T> void repoint(Kelmar& game, const T* old, const T* fresh, size_t count) {
    if (!old || old == fresh) return;
    for (Room& room : game.rooms)
        for (Kelmar::CodeTree& node : room.codeTreeNodes) {
            const T* p = static_cast<const T*>(node.data);
            if (p >= old && p < old + count) node.data = const_cast<T*>(fresh + (p - old));
        }
}

} // namespace

bool generatedColliderOf(const std::string& name, const vec3f& p, Collider& c) {
    c.inside = false;
    if (name == "wall")
        c.aabb = AABB(p, p + vec3f(2, 2, 2));
    else if (name == "tallWall")
        c.aabb = AABB(p, vec3f(p.x + 2, p.y + 2, p.z + 6));
    else if (name == "floorWood")
        c.aabb = AABB(p, vec3f(p.x + 2, p.y + 2, p.z + 0.5f));
    else if (name == "carrelage")
        c.aabb = AABB(vec3f(p.x, p.y, p.z - 2), vec3f(p.x + 100, p.y + 100, p.z));
    else
        return false;
    return true;
}

RoomEditor::RoomEditor(Kelmar& game) : game(game) {
    game.levelTables(game.levelPath.c_str(), textures, displayables);
    for (auto& [name, room] : game.roomsByName)
        prepareRoom(*room);
}

// The collider tables get their full capacity and the camera paths their reserve now, once,
// so no edit moves them again: code trees hold the addresses of flags and paths.
void RoomEditor::prepareRoom(Room& room) {
    constexpr unsigned capacity = Kelmar::maxFrameColliders;
    std::unique_ptr<Collider[]> statics(new Collider[capacity]);
    std::copy(room.staticColliders.get(), room.staticColliders.get() + room.staticColliderCount,
              statics.get());
    room.staticColliders = std::move(statics);
    room.staticColliderMeshes.reset(new Object3D[capacity]);
    for (uint32_t i = 0; i < room.listedColliderCount; ++i)
        triangulateAABB(room.staticColliders[i].aabb, room.staticColliderMeshes[i],
                        room.staticColliders[i].inside);

    const uint32_t toggleables = room.toggleableColliderCount;
    std::unique_ptr<Collider[]> colliders(new Collider[capacity]);
    std::unique_ptr<bool[]> active(new bool[capacity]());
    std::copy(room.toggleableColliders.get(), room.toggleableColliders.get() + toggleables, colliders.get());
    std::copy(room.toggleableActive.get(), room.toggleableActive.get() + toggleables, active.get());
    repoint<bool>(game, room.toggleableActive.get(), active.get(), toggleables);
    room.toggleableColliders = std::move(colliders);
    room.toggleableActive = std::move(active);

    const Kelmar::CameraPath* oldPaths = room.cameraPaths.data();
    const size_t paths = room.cameraPaths.size();
    room.cameraPaths.reserve(std::max<size_t>(maxCameraPaths, paths));
    repoint<Kelmar::CameraPath>(game, oldPaths, room.cameraPaths.data(), paths);
    if (game.currentCameraPath >= oldPaths && game.currentCameraPath < oldPaths + paths)
        game.currentCameraPath = room.cameraPaths.data() + (game.currentCameraPath - oldPaths);
}

CollisionMeshBuilder& RoomEditor::builderOf(Room& room) {
    auto found = builders.find(&room);
    if (found != builders.end()) return found->second;
    CollisionMeshBuilder& builder = builders[&room];
    builder.build(std::vector<Collider>(room.staticColliders.get(),
                                        room.staticColliders.get() + room.listedColliderCount));
    return builder;
}

std::string RoomEditor::displayableName(const Kelmar::KelmarDisplayable& object) const {
    for (const auto& [name, app] : displayables)
        if (app == object.model) return name;
    return "";
}

bool RoomEditor::follow(Room& room, std::string& message) {
    // The generated colliders, made again from the objects as the loader makes them.
    uint32_t count = room.listedColliderCount;
    for (uint32_t i = 0; i < room.staticObjectCount && count < Kelmar::maxFrameColliders; ++i) {
        const Kelmar::KelmarDisplayable& object = room.staticObjects[i];
        if (!object.id.empty() || object.orientationGiven) continue;
        Collider c;
        if (generatedColliderOf(displayableName(object), object.transform.position, c))
            room.staticColliders[count++] = c;
    }
    room.staticColliderCount = count;

    const std::vector<Collider> boxes(room.staticColliders.get(),
                                      room.staticColliders.get() + room.listedColliderCount);
    CollisionMeshBuilder& builder = builderOf(room);
    const std::vector<Collider> old = builder.boxes();
    if (sameBoxes(old, boxes)) return true;

    // The smallest edit that turns the builder's boxes into the room's: the boxes between a
    // common beginning and a common end are replaced, inserted or removed one by one.
    size_t head = 0, tail = 0;
    while (head < old.size() && head < boxes.size() && sameBox(old[head], boxes[head]))
        ++head;
    while (tail < old.size() - head && tail < boxes.size() - head &&
           sameBox(old[old.size() - 1 - tail], boxes[boxes.size() - 1 - tail]))
        ++tail;
    const size_t oldMiddle = old.size() - head - tail, newMiddle = boxes.size() - head - tail;
    MeshEdit result = MeshEdit::done;
    if (oldMiddle == newMiddle) {
        for (size_t i = head; i < head + newMiddle && result == MeshEdit::done; ++i)
            result = builder.replace(static_cast<int>(i), boxes[i]);
    } else if (oldMiddle == 0) {
        for (size_t i = head; i < head + newMiddle && result == MeshEdit::done; ++i)
            result = builder.insert(static_cast<int>(i), boxes[i]);
    } else if (newMiddle == 0) {
        for (size_t k = 0; k < oldMiddle && result == MeshEdit::done; ++k)
            result = builder.remove(static_cast<int>(head));
    } else {
        result = builder.build(boxes);
    }
    if (result != MeshEdit::done) {
        builder.build(old);
        message = meshEditMessage(result);
        return false;
    }

    room.mesh = builder.mesh();
    if (room.mesh.getVertexCount() > 0)
        room.mesh.genBuffers();
    else
        room.mesh.deleteBuffers();
    for (uint32_t i = 0; i < room.listedColliderCount; ++i) {
        room.staticColliderMeshes[i] = Object3D();
        triangulateAABB(room.staticColliders[i].aabb, room.staticColliderMeshes[i],
                        room.staticColliders[i].inside);
    }
    return true;
}

void RoomEditor::applyState(Room& room, const RoomState& state) {
    unsaved.insert(&room);
    restoreRoom(game, room, state);
    std::string ignored;
    follow(room, ignored);
}

bool RoomEditor::edit(Room& room, std::string& message, const std::function<bool(std::string&)>& change) {
    std::vector<Room*> rooms = {&room};
    for (const EditTarget& t : selection)
        if (t.kind == EditKind::arrival && t.sub >= 0 && static_cast<unsigned>(t.sub) < Kelmar::maxRooms &&
            std::find(rooms.begin(), rooms.end(), &game.rooms[t.sub]) == rooms.end())
            rooms.push_back(&game.rooms[t.sub]);
    std::vector<RoomState> before;
    for (Room* r : rooms) {
        // The builder starts from the boxes as they are before the change.
        builderOf(*r);
        before.push_back(captureRoom(game, *r));
    }
    const std::vector<EditTarget> selectionBefore = selection;
    bool made = change(message);
    for (size_t i = 0; i < rooms.size() && made; ++i)
        made = follow(*rooms[i], message);
    if (!made) {
        for (size_t i = rooms.size(); i-- > 0;)
            applyState(*rooms[i], before[i]);
        selection = selectionBefore;
        return false;
    }
    message.clear();
    std::vector<RoomState> after;
    for (Room* r : rooms) {
        unsaved.insert(r);
        after.push_back(captureRoom(game, *r));
    }
    steps.resize(next);
    steps.push_back({rooms, std::move(before), std::move(after), selectionBefore, selection});
    ++next;
    return true;
}

bool RoomEditor::undo() {
    if (next == 0) return false;
    const Step& step = steps[--next];
    for (size_t i = step.rooms.size(); i-- > 0;)
        applyState(*step.rooms[i], step.before[i]);
    selection = step.rooms[0] == game.currentRoom ? step.selectionBefore : std::vector<EditTarget>();
    return true;
}

bool RoomEditor::redo() {
    if (next == steps.size()) return false;
    const Step& step = steps[next++];
    for (size_t i = 0; i < step.rooms.size(); ++i)
        applyState(*step.rooms[i], step.after[i]);
    selection = step.rooms[0] == game.currentRoom ? step.selectionAfter : std::vector<EditTarget>();
    return true;
}

std::vector<PickHit> RoomEditor::pick(vec3f origin, vec3f direction) const {
    return pickInRoom(game, room(), origin, direction);
}

bool RoomEditor::select(vec3f origin, vec3f direction) {
    const std::vector<PickHit> hits = pick(origin, direction);
    if (hits.empty()) {
        selection.clear();
        pickedFace = -1;
        return false;
    }
    size_t chosen = 0;
    if (selection.size() == 1)
        for (size_t i = 0; i < hits.size(); ++i)
            if (hits[i].target == selection[0]) chosen = (i + 1) % hits.size();
    selection = {hits[chosen].target};
    pickedFace = hits[chosen].face;
    return true;
}

std::vector<AABB> RoomEditor::pieceBoxesOf(const Kelmar::KelmarDisplayable& object) const {
    const Piece* piece = pieces != nullptr ? findPiece(*pieces, displayableName(object)) : nullptr;
    if (piece == nullptr || piece->boxes.empty()) return {};
    // Quarter turns about z only: the boxes turn exactly with the object.
    const Quaternion& q = object.transform.orientation;
    if (std::fabs(q.x) > 1e-4f || std::fabs(q.y) > 1e-4f) return {};
    const float yaw = 2 * std::atan2(q.z, q.w) * 180 / 3.14159265f;
    const float steps = yaw / 90;
    const float rounded = std::round(steps);
    if (std::fabs(steps - rounded) > 1e-3f) return {};
    return placedPieceBoxes(*piece, object.transform.position, rounded * 90);
}

std::vector<int> RoomEditor::pieceColliders(const Room& room, int objectIndex) const {
    std::vector<int> found;
    for (const AABB& box : pieceBoxesOf(room.staticObjects[objectIndex])) {
        int match = -1;
        for (uint32_t i = 0; i < room.listedColliderCount && match < 0; ++i) {
            const AABB& c = room.staticColliders[i].aabb;
            if (c.min == box.min && c.max == box.max &&
                std::find(found.begin(), found.end(), static_cast<int>(i)) == found.end())
                match = static_cast<int>(i);
        }
        found.push_back(match);
    }
    return found;
}

bool RoomEditor::save(std::string& message) {
    unsaved.insert(&room());
    message.clear();
    std::string written;
    for (auto it = unsaved.begin(); it != unsaved.end();) {
        if (!saveRoom(**it, message)) return false;
        written += (written.empty() ? "" : ", ") + (*it)->path;
        it = unsaved.erase(it);
    }
    // The author sees what the save wrote: every room edited since its last save.
    message = "saved " + written + " (and the collision-mesh caches)";
    return true;
}

bool RoomEditor::saveRoom(Room& target, std::string& message) {
    LevelReport report;
    report.out = nullptr;
    if (!target.toJson(target.path.c_str(), &textures, &displayables, game.roomsByName, &report) ||
        !report.empty()) {
        // Writing goes on past what it cannot write (an object of no level displayable), so
        // the file may be written and still miss something: that is a failed save too.
        message =
            report.empty() ? target.path + ": cannot be written" : LevelReport::format(report.problems[0]);
        return false;
    }
    // The cache the loader takes for these boxes: the mesh the builder keeps, which equals the
    // whole rebuild. A room whose mesh could not be built keeps no cache, as the loader does.
    CollisionMeshBuilder& builder = builderOf(target);
    if (target.listedColliderCount > 0 && builder.boxes().size() == target.listedColliderCount) {
        Object3D mesh = builder.mesh();
        if (!saveCollisionMeshCache(target, mesh)) {
            message = mesh.lastError;
            return false;
        }
    }
    return true;
}
