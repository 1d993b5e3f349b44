/*
 * Holds the room editor's single key table and matches key presses against it. editorBindings
 * hands out the whole table for the legend and help, and editorActionsPressed reduces the held
 * Control and Shift keys to one modifier, then returns every action whose key went down with
 * exactly that modifier, in table order. Because the match is exact, a key held with a modifier no
 * row names does nothing.
 */
#include "EditorControls.h"

namespace {

using A = EditorAction;
using K = InputKey;
using M = EditorModifier;

// Rows are action, key, modifier, the legend's key text and its words. No two rows share both key
// and modifier; Redo has two rows, so Ctrl+Y and Ctrl+Shift+Z both give it.
constexpr EditorBinding bindings[] = {
    {A::ToggleEdit, K::E, M::none, "E", "play / edit"},
    {A::PlayFromCamera, K::F5, M::none, "F5", "play from the camera"},
    {A::CycleBehind, K::Tab, M::none, "Tab", "select what lies behind"},
    {A::MoveXMinus, K::Left, M::none, "Left", "move -x"},
    {A::MoveXPlus, K::Right, M::none, "Right", "move +x"},
    {A::MoveYPlus, K::Up, M::none, "Up", "move +y"},
    {A::MoveYMinus, K::Down, M::none, "Down", "move -y"},
    {A::MoveZPlus, K::PageUp, M::none, "PageUp", "move +z"},
    {A::MoveZMinus, K::PageDown, M::none, "PageDown", "move -z"},
    {A::GridStep, K::G, M::none, "G", "grid step"},
    {A::TurnZMinus, K::Comma, M::none, ",", "turn about z -15"},
    {A::TurnZPlus, K::Period, M::none, ".", "turn about z +15"},
    {A::TurnXMinus, K::Comma, M::shift, "Shift+,", "turn about x -15"},
    {A::TurnXPlus, K::Period, M::shift, "Shift+.", "turn about x +15"},
    {A::TurnYMinus, K::Comma, M::control, "Ctrl+,", "turn about y -15"},
    {A::TurnYPlus, K::Period, M::control, "Ctrl+.", "turn about y +15"},
    {A::Grow, K::Equals, M::none, "=", "grow the picked face"},
    {A::Shrink, K::Minus, M::none, "-", "shrink the picked face"},
    {A::Duplicate, K::D, M::control, "Ctrl+D", "duplicate"},
    {A::Delete, K::Delete, M::none, "Delete", "delete"},
    {A::AddObject, K::Digit1, M::none, "1", "add the chosen object"},
    {A::AddBox, K::Digit2, M::none, "2", "add a solid box"},
    {A::AddTrigger, K::Digit3, M::none, "3", "add a trigger"},
    {A::AddDoor, K::Digit4, M::none, "4", "add a door"},
    {A::AddWaypoint, K::Digit5, M::none, "5", "add a camera waypoint"},
    {A::NextDisplayable, K::N, M::none, "N", "next object to add"},
    {A::PreviousDisplayable, K::N, M::shift, "Shift+N", "previous object to add"},
    {A::NextRoom, K::V, M::none, "V", "visit the next room"},
    {A::PreviousRoom, K::V, M::shift, "Shift+V", "visit the previous room"},
    {A::PlaceArrival, K::P, M::none, "P", "door's arrival here"},
    {A::Undo, K::Z, M::control, "Ctrl+Z", "undo"},
    {A::Redo, K::Y, M::control, "Ctrl+Y", "redo"},
    {A::Redo, K::Z, M::controlShift, "Ctrl+Shift+Z", "redo"},
    {A::Save, K::S, M::control, "Ctrl+S", "save the room"},
};

} // namespace

// The span views the static table, so it stays valid for the program's whole life.
std::span<const EditorBinding> editorBindings() {
    return bindings;
}

std::vector<EditorAction> editorActionsPressed(const InputManager& input) {
    const bool control = input.keyHeld(K::LeftControl) || input.keyHeld(K::RightControl);
    const bool shift = input.keyHeld(K::LeftShift) || input.keyHeld(K::RightShift);
    // Left and right keys count alike. Control and Shift together form their own modifier, so
    // Ctrl+Shift+Z matches only the controlShift row and never the Ctrl+Z undo row.
    const M held = control ? (shift ? M::controlShift : M::control) : (shift ? M::shift : M::none);
    std::vector<EditorAction> actions;
    for (const EditorBinding& b : bindings)
        if (b.modifier == held && input.keyPressed(b.key)) actions.push_back(b.action);
    return actions;
}
