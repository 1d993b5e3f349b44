#pragma once

#include <vector>

#include "EditTarget.h"
#include "Kelmar.h"

// One thing a ray from the camera meets: how far along the ray (in units of a unit direction)
// and which face of its box it enters by (0..5: -x, +x, -y, +y, -z, +z; in the object's own
// frame for objects).
struct PickHit {
    EditTarget target;
    float distance = 0;
    int face = -1;
};

// Half the side of the small cube a waypoint's eye or an arrival point is picked by.
constexpr float waypointPickRadius = 0.5f;

// Where the ray enters box, or false when it misses it or the box lies behind. A ray starting
// inside meets the box where it leaves it, by that face: from inside a room's water box, what
// stands in the water is nearer than the water box.
bool rayHitsBox(const vec3f& origin, const vec3f& direction, const AABB& box, float& distance, int& face);

// A box given relative to a point (a trigger's to its position, a collectible's to its object's),
// in the room.
AABB placedBox(const AABB& box, const vec3f& at);

// The bounds of a static object's mesh in its own frame: the displayable's scale and anchor
// applied, before its turn and position.
AABB objectLocalBounds(const Kelmar::KelmarDisplayable& object);

// Everything of the room the ray meets, nearest first: objects by their mesh's bounds in their
// placed frame, boxes by their box, waypoints and the arrival points of the game's doors that
// lead here by a small cube round the point. Equal distances keep the order of the kinds
// above, then table order.
std::vector<PickHit> pickInRoom(const Kelmar& game, const Kelmar::Room& room, vec3f origin, vec3f direction);
