#pragma once

// What one selected thing of a room is: a kind and its place in the room's tables. Indices are
// positions, so they are only meaningful for the room state they were taken from; every edit
// that shifts a table leaves the selection naming what it names after the edit.
enum class EditKind {
    object,      // staticObjects[index]
    box,         // staticColliders[index], a listed solid or water box
    toggleable,  // toggleableColliders[index]
    trigger,     // triggers[index]
    door,        // doors[index], its passage box
    lever,       // levers[index], its interaction box
    collectible, // collectibles[index], its trigger box (and the object it shows)
    waypoint,    // cameraPaths[index].waypoints[sub]
    // The arrival point in this room of a door of another: game.rooms[sub].doors[index]'s
    // playerPosition, which is in this room's frame.
    arrival,
};

struct EditTarget {
    EditKind kind = EditKind::object;
    int index = 0;
    int sub = 0;

    bool operator==(const EditTarget&) const = default;
};

// Which of the kinds is an axis-aligned box that grows and shrinks face by face.
inline bool isBoxKind(EditKind kind) {
    return kind != EditKind::object && kind != EditKind::waypoint && kind != EditKind::arrival;
}
