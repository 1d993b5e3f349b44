#pragma once

#include <span>
#include <vector>

#include "Kelmar.h"

// What the edit mode draws as lines: everything a room holds that has no picture of its own, each
// kind in its colour, plus the highlight of what lies under the cursor and of the selection.
enum class OutlineKind {
    solidBox,
    waterBox,
    gateActive,   // a toggleable box that blocks now
    gateInactive, // one switched off
    trigger,
    doorPassage,
    arrival, // where a door puts the diver, in the room it leads to
    lever,
    collectible,
    cameraPath,
    bounds, // the room's left, right, bottom and top, from the floor to the surface
    hovered,
    selected,
    problem, // named by the live check
};

struct OutlineStyle {
    OutlineKind kind;
    float red, green, blue;
    const char* legend; // the legend's words; null: not listed there
};

// One row per kind, in the order of the enum.
std::span<const OutlineStyle> outlineStyles();
const OutlineStyle& outlineStyle(OutlineKind kind);

struct OutlineSegment {
    vec3f a, b;
    OutlineKind kind;
};

// The twelve edges of a box.
void addBoxOutline(const AABB& box, OutlineKind kind, std::vector<OutlineSegment>& out);
// Three short crossed lines of half-length `size` through a point.
void addCrossOutline(const vec3f& point, float size, OutlineKind kind, std::vector<OutlineSegment>& out);
// The edges of the eight corners a placed box makes (corners in the order of AABB bits: x, y, z).
void addCornersOutline(const vec3f (&corners)[8], OutlineKind kind, std::vector<OutlineSegment>& out);

// Everything of the room that has no picture: listed solid and water boxes, toggleable boxes by
// state, triggers, door passages with the arrival point of each (drawn here only when the door
// leads back into this room), lever boxes, collectible triggers, camera paths (each waypoint's
// eye, a line to what it looks at, and the line from waypoint to waypoint) and the bounds. The
// arrivals of doors in other rooms that lead here are added too.
void roomOutlines(const Kelmar& game, const Kelmar::Room& room, std::vector<OutlineSegment>& out);

// The corners of a static object's mesh bounds in its placed frame (position, orientation, and
// the displayable's scale and anchor), as picking meets them. False when it has no mesh points.
bool objectCorners(const Kelmar::KelmarDisplayable& object, vec3f (&out)[8]);
