// The room editor's fly-through camera.
#pragma once

#include "vec2f.h"
#include "vec3f.h"

// A camera that flies anywhere in a room, walls and water surface included, with no inertia.
// Its angles are the diver's (swimmerFacing in game/TrailCamera.h), so the diver can be started
// from where the camera stands: yaw in degrees about z, 0 facing -y, 90 facing +x (a left turn);
// pitch in degrees, positive looking down, held short of straight up and straight down so that
// the view always has a horizon to turn about.
class FreeCamera {
public:
    // Units per second: a 100-unit room is crossed in about 7 s, or under 2 s when fast.
    static constexpr float speed = 15;
    static constexpr float fastFactor = 4;
    // A drag across a 1280-pixel window turns the view through 320 degrees.
    static constexpr float degreesPerPixel = 0.25f;
    static constexpr float pitchLimit = 89;

    vec3f position;
    float yaw = 0;   // kept in [0, 360)
    float pitch = 0; // kept in [-pitchLimit, pitchLimit]

    // One frame: first the look (the mouse's move while its look button is held, in window
    // pixels with y up as InputState::mousePosition; a move right turns right, a move up looks
    // up), then the move along the new view. `forward` (W +1, S -1) goes along the view, its
    // pitch included; `strafe` (D +1, A -1) along the view's horizontal right; `rise` (R +1,
    // F -1) along z. Each runs from -1 to 1, and together they never go faster than one alone.
    // A time step that is not a positive number moves nothing.
    void update(float dt, float forward, float strafe, float rise, vec2f lookDelta, bool fast);
    // Turns by a mouse move in pixels, as in update.
    void look(vec2f delta);
    // Stands at `eye` looking at `target` (the game camera's view when the editor opens). A
    // target at the eye keeps the angles; straight up or down keeps the yaw and stops at the limit.
    void placeFrom(const vec3f& eye, const vec3f& target);

    // Unit vectors of the view: where it looks, its horizontal right, and its up (square to both).
    vec3f forward() const;
    vec3f right() const;
    vec3f up() const;
    // For World::lookAt(eye, target, up).
    vec3f eye() const { return position; }
    vec3f target() const { return position + forward(); }
};
