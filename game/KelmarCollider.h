#pragma once

#include "AABB.h"

// One collision box of a room. With inside set the box encloses swimmable water and its faces
// keep the swimmer in; otherwise it is a solid obstacle. The game class names it
// Kelmar::Collider; it lives on its own so the mesh builder needs nothing else of the game.
struct KelmarCollider {
    AABB aabb;
    bool inside = false;
};
