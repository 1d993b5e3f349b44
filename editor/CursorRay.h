// The line of sight through a point of the window, for pointing at the room with the mouse.
#pragma once

#include "World.h"
#include "vec2f.h"
#include "vec3f.h"

// The ray through `pixel` of a view `width` x `height` pixels drawn with the world's projection
// and model-view, in world coordinates: `origin` on the near plane, `direction` of length 1
// towards the far plane. `pixel` is in the drawing's coordinates, as glViewport(0, 0, width,
// height) lays them out: from the bottom-left corner of the view, y up, the centre of the
// bottom-left pixel at (0.5, 0.5) and the view's centre at (width / 2, height / 2). A point
// outside the view gives the ray the view would have there. false, with the outputs untouched,
// when the matrices cannot be inverted or the view has no area.
bool cursorRay(const World& world, vec2f pixel, float width, float height, vec3f& origin, vec3f& direction);

// The centre of the pixel under the cursor, in cursorRay's coordinates, from the position the
// windows report (InputState::mousePosition: y counted upwards with 2 in the bottom row).
vec2f cursorPixel(vec2f mousePosition);
