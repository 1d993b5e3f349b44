// The edit mode's actions: each key of the table and the click of the mouse turned into an edit
// of the room (RoomEditor), then the live check of the result.
#include <cmath>
#include <cstdio>

#include "CursorRay.h"
#include "EditorApp.h"
#include "InputManager.h"
#include "LiveCheck.h"
#include "PieceTable.h"
#include "RoomEditor.h"

namespace {

// The angle handed to RoomEditor::turn by each turn key, negated for the minus keys.
constexpr float turnStep = 15;
// Where an added thing goes: this far in front of the camera, on the grid.
constexpr float placeDistance = 8;

// Rounds to the nearest multiple of step. With step 2, 7.3 gives round(3.65) * 2 = 8, and 3 gives
// 4 because std::round sends halves away from zero.
float snap(float value, float step) {
    return std::round(value / step) * step;
}

vec3f snapped(const vec3f& p, float step) {
    return vec3f(snap(p.x, step), snap(p.y, step), snap(p.z, step));
}

// The room file's member of each kind, as the loader and the checker name them.
struct KindMember {
    EditKind kind;
    const char* member;
};
// Arrival has no entry, so kindName gives "?" for it. selectionText therefore words arrivals on
// its own.
constexpr KindMember kindMembers[] = {
    {EditKind::object, "staticObjects"},
    {EditKind::box, "staticCollisionsSet"},
    {EditKind::toggleable, "toggleableCollisionsSet"},
    {EditKind::trigger, "triggers"},
    {EditKind::door, "doors"},
    {EditKind::lever, "levers"},
    {EditKind::collectible, "collectibles"},
    {EditKind::waypoint, "cameraPaths"},
};

const char* kindName(EditKind kind) {
    for (const KindMember& k : kindMembers)
        if (k.kind == kind) return k.member;
    return "?";
}

// The thing a problem's member names ("room.doors[1].playerPosition": door 1), if any.
bool problemTarget(const std::string& member, EditTarget& target) {
    std::string array;
    int index = 0;
    // A camera path never becomes a target here: a waypoint target also needs the waypoint's index
    // in sub, which a member with one index does not give.
    if (!memberTarget(member, array, index)) return false;
    for (const KindMember& k : kindMembers)
        if (array == k.member && k.kind != EditKind::waypoint) {
            target = EditTarget{k.kind, index, 0};
            return true;
        }
    return false;
}

} // namespace

// Built once and kept until reload resets it. levelTables refills displayableNames, which
// displayableLabel searches. The editor keeps a pointer to pieces, so pieces must stay in place
// while the editor lives.
void EditorApp::ensureEditor() {
    if (editor) return;
    editor = std::make_unique<RoomEditor>(game);
    Kelmar::TexturesByPath textures;
    displayableNames.clear();
    game.levelTables(game.levelPath.c_str(), textures, displayableNames);
    pieces = readPieceTable(pieceTablePath(game.levelPath), pieceReport);
    editor->pieces = &pieces;
}

void EditorApp::runCheck() {
    // Cleared first, so a state with no current room shows no problems.
    problems.clear();
    if (game.currentRoom == nullptr) return;
    problems = checkRoomLive(game, *game.currentRoom, pieces);
}

std::string EditorApp::selectionText() const {
    if (!editor || editor->selection.empty()) return "";
    std::string text;
    for (const EditTarget& t : editor->selection) {
        if (!text.empty()) text += ", ";
        if (t.kind == EditKind::arrival) {
            // sub is the slot of the room that owns the door; the arrival point lies in the
            // current room's frame.
            text += "arrival of " + game.rooms[t.sub].path + " doors[" + std::to_string(t.index) + "]";
            continue;
        }
        text += std::string(kindName(t.kind)) + "[" + std::to_string(t.index) + "]";
        if (t.kind == EditKind::waypoint) text += ".waypoints[" + std::to_string(t.sub) + "]";
        if (t.kind == EditKind::object)
            text += " " + editor->displayableName(game.currentRoom->staticObjects[t.index]);
    }
    return text;
}

void EditorApp::clickAt(float x, float y) {
    ensureEditor();
    vec3f origin, direction;
    // When no ray can be made, the selection and the stored ray stay as they were.
    if (!cursorRay(game.world, vec2f(x, y), viewWidth, viewHeight, origin, direction)) return;
    // Kept for CycleBehind, which asks select again along the same ray without clearing the
    // selection.
    lastRayOrigin = origin;
    lastRayDirection = direction;
    // Cleared before select, so each click starts a fresh selection, and a click on nothing leaves
    // nothing selected.
    editor->selection.clear();
    dragging = false;
    if (!editor->select(origin, direction)) {
        message = "nothing there";
        return;
    }
    message = "selected " + selectionText();
    // Held on, the button drags what it picked, by the point it picked.
    for (const PickHit& hit : editor->pick(origin, direction))
        if (hit.target == editor->selection[0]) {
            // The picked point on the ray. dragTo moves the thing within the level plane through
            // this point (z = grabPoint.z).
            grabPoint = origin + direction * hit.distance;
            dragging = true;
            // Grid steps already applied along x and y during this drag. They start at zero with
            // each new pick.
            draggedX = draggedY = 0;
            break;
        }
}

void EditorApp::dragTo(float x, float y) {
    vec3f origin, direction;
    // A ray along the plane, or one that meets it behind the camera, moves nothing.
    if (!cursorRay(game.world, vec2f(x, y), viewWidth, viewHeight, origin, direction) ||
        std::fabs(direction.z) < 1e-4f)
        return;
    // The distance along the unit direction to the plane z = grabPoint.z.
    const float t = (grabPoint.z - origin.z) / direction.z;
    if (t <= 0) return;
    const vec3f at = origin + direction * t;
    // Steps are counted from the grab point, and only the difference from the steps already
    // applied is moved. With grid 0.5, a cursor 1.3 away gives round(2.6) = 3, and with draggedX
    // at 1 it moves 1.0.
    const int stepsX = static_cast<int>(std::round((at.x - grabPoint.x) / gridStep()));
    const int stepsY = static_cast<int>(std::round((at.y - grabPoint.y) / gridStep()));
    std::string words;
    bool moved = false;
    // draggedX advances only when move succeeds, so a refused move is tried again on the next drag
    // frame.
    if (stepsX != draggedX && editor->move(0, static_cast<float>(stepsX - draggedX) * gridStep(), words)) {
        draggedX = stepsX;
        moved = true;
    }
    if (stepsY != draggedY && editor->move(1, static_cast<float>(stepsY - draggedY) * gridStep(), words)) {
        draggedY = stepsY;
        moved = true;
    }
    if (!words.empty()) message = words;
    if (moved) runCheck();
}

void EditorApp::perform(EditorAction action) {
    using A = EditorAction;
    ensureEditor();
    RoomEditor& e = *editor;
    std::string words;
    bool edited = false;
    const vec3f eye = camera.eye();
    // Worked out before the switch because the add actions place things at ahead and AddWaypoint
    // uses the eye and the look direction.
    vec3f look = camera.target() - eye;
    look.normalize();
    const vec3f ahead = snapped(eye + look * placeDistance, gridStep());
    switch (action) {
    case A::ToggleEdit:
        leaveEditMode(false);
        return;
    case A::PlayFromCamera:
        leaveEditMode(true);
        return;
    case A::CycleBehind:
        if (!e.select(lastRayOrigin, lastRayDirection))
            words = "nothing there";
        else
            words = "selected " + selectionText();
        break;
    case A::MoveXMinus:
        edited = e.move(0, -gridStep(), words);
        break;
    case A::MoveXPlus:
        edited = e.move(0, gridStep(), words);
        break;
    case A::MoveYPlus:
        edited = e.move(1, gridStep(), words);
        break;
    case A::MoveYMinus:
        edited = e.move(1, -gridStep(), words);
        break;
    case A::MoveZPlus:
        edited = e.move(2, gridStep(), words);
        break;
    case A::MoveZMinus:
        edited = e.move(2, -gridStep(), words);
        break;
    case A::GridStep:
        // Steps through the gridSteps table and wraps back to its first entry.
        gridIndex = (gridIndex + 1) % static_cast<int>(std::size(gridSteps));
        words = "grid step " + std::to_string(gridStep()).substr(0, 3);
        break;
    case A::TurnZMinus:
        edited = e.turn(2, -turnStep, words);
        break;
    case A::TurnZPlus:
        edited = e.turn(2, turnStep, words);
        break;
    case A::TurnXMinus:
        edited = e.turn(0, -turnStep, words);
        break;
    case A::TurnXPlus:
        edited = e.turn(0, turnStep, words);
        break;
    case A::TurnYMinus:
        edited = e.turn(1, -turnStep, words);
        break;
    case A::TurnYPlus:
        edited = e.turn(1, turnStep, words);
        break;
    case A::Grow:
        edited = e.resizeFace(e.pickedFace, gridStep(), words);
        break;
    case A::Shrink:
        edited = e.resizeFace(e.pickedFace, -gridStep(), words);
        break;
    case A::Duplicate:
        edited = e.duplicate(words);
        break;
    case A::Delete:
        edited = e.remove(words);
        break;
    case A::AddObject:
        edited = e.addObject(displayableIndex, ahead, words);
        break;
    case A::AddBox:
        edited = e.addBox(ahead, words);
        break;
    case A::AddTrigger:
        edited = e.addTrigger(ahead, words);
        break;
    case A::AddDoor:
        edited = e.addDoor(ahead, words);
        break;
    case A::AddWaypoint:
        edited = e.addWaypoint(eye, eye + look, camera.up(), words);
        break;
    case A::NextDisplayable:
    case A::PreviousDisplayable: {
        const int count = static_cast<int>(game.levelDisplayableCount);
        if (count == 0) {
            words = "the level has no displayables";
            break;
        }
        // Adding count - 1 steps back without going negative. With 5 displayables, going back from
        // 0 gives (0 + 4) % 5 = 4.
        displayableIndex = (displayableIndex + (action == A::NextDisplayable ? 1 : count - 1)) % count;
        words = "1 adds: " + displayableLabel(displayableIndex);
        break;
    }
    case A::NextRoom:
    case A::PreviousRoom:
        // Returns rather than breaking: visitRoom sets its own message and runs the check itself.
        visitRoom(action == A::NextRoom ? 1 : -1);
        return;
    case A::PlaceArrival:
        edited = e.placeArrival(*game.currentRoom, eye, words);
        break;
    case A::Undo:
        // A successful undo or redo counts as an edit so that the live check reruns on the
        // restored state.
        edited = e.undo();
        words = edited ? "undone" : "nothing to undo";
        break;
    case A::Redo:
        edited = e.redo();
        words = edited ? "redone" : "nothing to redo";
        break;
    case A::Save:
        // Saving changes nothing in the room, so edited stays false and the check is not rerun.
        e.save(words);
        break;
    }
    message = words;
    if (edited) runCheck();
}

void EditorApp::visitRoom(int step) {
    // The rooms of the level in their slots; empty slots are passed over.
    const int count = static_cast<int>(Kelmar::maxRooms);
    // The current room's slot, found from its distance into the rooms array; slot 0 when there is
    // no current room.
    int index = game.currentRoom != nullptr ? static_cast<int>(game.currentRoom - game.rooms) : 0;
    // At most count tries. When every other slot is empty, the loop comes back to the start slot,
    // which the test below reports as a single room.
    for (int tried = 0; tried < count; ++tried) {
        index = (index + step + count) % count;
        if (!game.rooms[index].path.empty()) break;
    }
    Kelmar::Room& next = game.rooms[index];
    if (&next == game.currentRoom) {
        message = "the level has one room";
        return;
    }
    game.currentRoom = &next;
    // The top border mesh is remade for the new room only if one was built before.
    if (!game.topBorderMesh.points.empty()) game.updateTopBorderMesh();
    editor->selection.clear();
    runCheck();
    message = "visiting " + next.path;
}

std::string EditorApp::displayableLabel(int index) const {
    // Matches by address within levelDisplayables and falls back to the index when no name points
    // there.
    for (const auto& [name, displayable] : displayableNames)
        if (displayable == &game.levelDisplayables[index]) return name;
    return "displayable " + std::to_string(index);
}

void EditorApp::selectionOutlines() {
    if (!editor) return;
    const Kelmar::Room& r = *game.currentRoom;
    // Appends the outline of one target to segments in the given style. A kind with nothing to
    // show adds nothing.
    auto outline = [&](const EditTarget& t, OutlineKind kind) {
        switch (t.kind) {
        case EditKind::object: {
            vec3f corners[8];
            // objectCorners can fail, and then the object gets no outline.
            if (objectCorners(r.staticObjects[t.index], corners)) addCornersOutline(corners, kind, segments);
            break;
        }
        case EditKind::box:
            addBoxOutline(r.staticColliders[t.index].aabb, kind, segments);
            break;
        case EditKind::toggleable:
            addBoxOutline(r.toggleableColliders[t.index].aabb, kind, segments);
            break;
        case EditKind::trigger:
            addBoxOutline(placedBox(r.triggers[t.index].aabb, r.triggers[t.index].position), kind, segments);
            break;
        case EditKind::door:
            addBoxOutline(r.doors[t.index].roomChangeAABB, kind, segments);
            break;
        case EditKind::lever:
            addBoxOutline(r.levers[t.index].interactionAABB, kind, segments);
            break;
        case EditKind::collectible:
            // A collectible with no displayable gets no outline. Its trigger box is placed at the
            // displayable's position.
            if (const Kelmar::KelmarDisplayable* shown = r.collectibles[t.index].displayable)
                addBoxOutline(placedBox(r.collectibles[t.index].trigger.aabb, shown->transform.position),
                              kind, segments);
            break;
        case EditKind::arrival:
            // Arrivals belong to another room's door: sub picks that room and index picks its
            // door.
            addCrossOutline(game.rooms[t.sub].doors[t.index].playerPosition, 1.2f, kind, segments);
            break;
        case EditKind::waypoint:
            addCrossOutline(r.cameraPaths[t.index].waypoints[t.sub].eye, 1, kind, segments);
            break;
        }
    };
    vec3f origin, direction;
    const vec2f mouse = cursorPixel(inputManager.mousePosition());
    if (cursorRay(game.world, mouse, viewWidth, viewHeight, origin, direction)) {
        const std::vector<PickHit> hits = editor->pick(origin, direction);
        // Only the nearest hit under the cursor is outlined as hovered.
        if (!hits.empty()) outline(hits.front().target, OutlineKind::hovered);
    }
    for (const LevelProblem& p : problems) {
        EditTarget target;
        // A problem may name an index that the room does not hold, so targetExists is checked
        // before the outline reads the tables.
        if (problemTarget(p.member, target) && targetExists(game, r, target))
            outline(target, OutlineKind::problem);
    }
    // Selected outlines are added after the hovered and problem ones, so a selected thing also
    // gets its selected outline last.
    for (const EditTarget& t : editor->selection)
        outline(t, OutlineKind::selected);
}
