#pragma once

#include <span>
#include <vector>

#include "InputManager.h"

// What the room editor's keys do. One table binds each action to its key and modifiers; the
// legend, the help line and the guide's table are read from it, so a key is named in one place.
enum class EditorAction {
    ToggleEdit,     // E: play <-> edit
    PlayFromCamera, // F5: leave edit mode with the diver where the camera stands
    CycleBehind,    // Tab: the next thing under the cursor, further away
    MoveXMinus,
    MoveXPlus,
    MoveYPlus,
    MoveYMinus,
    MoveZPlus,
    MoveZMinus,
    GridStep, // G: 0.5, 1, 2, 5
    TurnZMinus,
    TurnZPlus,
    TurnXMinus,
    TurnXPlus,
    TurnYMinus,
    TurnYPlus,
    Grow,   // the picked face of a box outwards by the grid step
    Shrink, // and inwards
    Duplicate,
    Delete,
    AddObject,
    AddBox,
    AddTrigger,
    AddDoor,
    AddWaypoint,
    NextDisplayable,
    PreviousDisplayable,
    NextRoom,
    PreviousRoom,
    PlaceArrival, // the last added door's arrival point where the camera stands, in this room
    Undo,
    Redo,
    Save,
};

// Which modifier must be held with the key; none means neither Control nor Shift.
enum class EditorModifier { none, shift, control, controlShift };

struct EditorBinding {
    EditorAction action;
    InputKey key;
    EditorModifier modifier;
    const char* keys;  // as the legend writes it: "Ctrl+Z"
    const char* words; // what it does, a few words: "undo"
};

// Every binding, in the order the legend lists them. An action may have two (redo).
std::span<const EditorBinding> editorBindings();

// The actions whose key went down since the last poll with exactly their modifiers held, in
// table order.
std::vector<EditorAction> editorActionsPressed(const InputManager& input);

// The free camera's keys are held, not pressed: W, A, S, D move, R and F rise and fall; none
// of them moves while Control is held (Ctrl+S saves, Ctrl+D duplicates).
