#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CollisionMeshBuilder.h"
#include "EditTarget.h"
#include "Kelmar.h"
#include "PieceTable.h"
#include "Picking.h"
#include "RoomState.h"

// The collider a wall or floor object stands for when it has no id and no rotation, as the
// loader makes it; false for the other displayables.
bool generatedColliderOf(const std::string& displayable, const vec3f& position, Kelmar::Collider& out);

// The room editor's model of edits on the game's current room. Each edit is seen at once (the
// room's colliders, its collision mesh and the drawn meshes follow), is one undoable step, and
// when refused leaves the room as it was and says why in one line. It is made for the rooms as
// loaded: a reload of the level needs a new editor.
// Whether the target names a record the room has now (an arrival: a door of another room that
// leads here).
bool targetExists(const Kelmar& game, const Kelmar::Room& room, const EditTarget& t);

class RoomEditor {
public:
    // Sizes of what the add edits make, and the shift of a duplicate from its original.
    static constexpr float newBoxSide = 2;
    static constexpr float minimumThickness = 0.1f;
    static constexpr float newPathDuration = 5;
    // Camera paths a room may hold while edited: their list is reserved once, so the code trees
    // that point at paths keep their addresses.
    static constexpr unsigned maxCameraPaths = 32;
    vec3f duplicateOffset = vec3f(1, 1, 0);

    // The selection; a piece's object and its boxes count as one entry, the object.
    std::vector<EditTarget> selection;
    // The face of the last pick, for grow and shrink.
    int pickedFace = -1;
    // Where a piece's boxes come from (the pieces table); none until set.
    const PieceTable* pieces = nullptr;

    explicit RoomEditor(Kelmar& game);

    Kelmar::Room& room() const { return *game.currentRoom; }

    // Everything under the ray, nearest first (see pickInRoom).
    std::vector<PickHit> pick(vec3f origin, vec3f direction) const;
    // Selects the nearest thing under the ray, or the one after the current selection when it
    // is already under the ray (cycling behind); false and an empty selection when none.
    bool select(vec3f origin, vec3f direction);

    // Along axis 0..2 (x, y, z). A collectible moves with its object (its box is relative to
    // it), a trigger by its position; an object a mechanism poses does not move.
    bool move(int axis, float amount, std::string& message);
    // Objects only, about their own position and a world axis. A piece's boxes stay axis-aligned,
    // so a piece with boxes turns only in steps of 90 degrees about z.
    bool turn(int axis, float degrees, std::string& message);
    // Boxes only: face 0..5 (-x, +x, -y, +y, -z, +z) outwards by amount (inwards when negative).
    bool resizeFace(int face, float amount, std::string& message);
    // Copies shifted by duplicateOffset, appended to their tables and selected: without the
    // original's id, a trigger or lever sharing its code tree, a waypoint after its original.
    // Collectibles are not duplicated (their object would need an id).
    bool duplicate(std::string& message);
    // A collectible goes with its object. Refused for an object a mechanism poses or a
    // collectible shows, and for a door or toggleable box a code tree of any room acts on.
    bool remove(std::string& message);
    // An object of the level's displayable (its index in the level file), with its piece's boxes.
    bool addObject(int displayableIndex, vec3f position, std::string& message);
    // A listed box of newBoxSide, solid unless water.
    bool addBox(vec3f centre, std::string& message, bool water = false);
    // A trigger at centre whose tree is one node that checks a key and does nothing, so it
    // saves and loads as it is; it takes one of the room's code-tree nodes.
    bool addTrigger(vec3f centre, std::string& message);
    // A closed door without a destination: placeArrival gives it one.
    bool addDoor(vec3f centre, std::string& message);
    // The door added last (in any room) leads to destination and arrives at position there.
    bool placeArrival(Kelmar::Room& destination, vec3f position, std::string& message);
    // To the selected waypoint's path, else a new path of newPathDuration; the path's
    // waypoints are then spread evenly over its time (as after a waypoint removed or duplicated).
    bool addWaypoint(vec3f eye, vec3f target, vec3f up, std::string& message);

    // Undo and redo act on the room the step was made in, which may not be the current one
    // (the selection is then emptied).
    bool undo();
    bool redo();
    size_t undoCount() const { return next; }
    size_t redoCount() const { return steps.size() - next; }

    // Writes the current room, and every other room changed since it was last saved (an arrival
    // point edits the door's room), to its file and its collision mesh cache, through AtomicFile.
    bool save(std::string& message);

    // The boxes of a piece placed with the object: turned with it (90-degree steps about z) and
    // moved to its position. Empty when the object has no piece or is turned otherwise.
    std::vector<AABB> pieceBoxesOf(const Kelmar::KelmarDisplayable& object) const;
    // For each of the object's piece boxes, the listed collider that is it (each used once), or
    // -1 when the room has no such box.
    std::vector<int> pieceColliders(const Kelmar::Room& room, int objectIndex) const;
    // The level's name of the object's displayable ("" when it has none).
    std::string displayableName(const Kelmar::KelmarDisplayable& object) const;

private:
    // One undoable step: the rooms it changed (the current one first; an arrival point changes
    // its door's room) and their states before and after.
    struct Step {
        std::vector<Kelmar::Room*> rooms;
        std::vector<RoomState> before;
        std::vector<RoomState> after;
        std::vector<EditTarget> selectionBefore;
        std::vector<EditTarget> selectionAfter;
    };

    Kelmar& game;
    Kelmar::TexturesByPath textures;
    Kelmar::DisplayablesByName displayables;
    std::map<Kelmar::Room*, CollisionMeshBuilder> builders;
    std::vector<Step> steps;
    size_t next = 0;
    // The door placeArrival completes.
    Kelmar::Room* lastDoorRoom = nullptr;
    std::set<Kelmar::Room*> unsaved;
    int lastDoor = -1;

    void prepareRoom(Kelmar::Room& room);
    CollisionMeshBuilder& builderOf(Kelmar::Room& room);
    // Runs an edit on the current room as one step: change edits the records and returns false
    // with a message to refuse; the colliders and meshes then follow, or the whole step is
    // taken back when the collision mesh refuses the boxes.
    bool edit(Kelmar::Room& room, std::string& message, const std::function<bool(std::string&)>& change);
    // Brings the generated colliders, the collision mesh and the box meshes in line with the
    // records; false (nothing changed) with the builder's words when the mesh cannot follow.
    bool follow(Kelmar::Room& room, std::string& message);
    void applyState(Kelmar::Room& room, const RoomState& state);
    bool saveRoom(Kelmar::Room& room, std::string& message);

    bool moveTarget(const EditTarget& target, int axis, float amount, std::string& message);
    bool removeTarget(Kelmar::Room& room, const EditTarget& target, std::string& message);
    bool removeObject(Kelmar::Room& room, int index, std::string& message);
    bool duplicateTarget(const EditTarget& target, std::vector<EditTarget>& made, std::string& message);
    bool roomForColliders(const Kelmar::Room& room, unsigned more, std::string& message) const;
    unsigned generatedCount(const Kelmar::Room& room) const;
    void placePieceBoxes(Kelmar::Room& room, int objectIndex, const std::vector<int>& colliders);
};
