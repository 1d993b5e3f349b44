// One frame of play: seaweed, door passages, controls, the stroke model, collisions, and the
// room's collectibles, triggers, levers, doors, mechanisms and camera path.
#include <cassert>
#include <cmath>

#include "InputManager.h"
#include "Kelmar.h"
#include "TrailCamera.h"

namespace {

constexpr float strokeRate = 10; // charge per second while held; glide slow-down per second
constexpr float maxCharge = 12;
constexpr float turnRate = 150;   // degrees per second of turn, pitch and levelling
constexpr float deadZone = 0.04f; // on the square of a stick axis
constexpr float diagonal = 0.707f;
constexpr float boundsMargin = 1;
constexpr float swimmerRadius = 0.8f;

// A button acts on its press: the latch holds it until the button is released.
bool pressed(bool down, bool& latch) {
    if (!down) {
        latch = false;
        return false;
    }
    if (latch) return false;
    latch = true;
    return true;
}

} // namespace

void Kelmar::startIn(Room* room, const vec3f& position, float headingDegrees) {
    currentRoom = room;
    swimmer.position = swimmer.previousPosition = position;
    // The heading is where the steering integrates from: yaw = -turnRate * steering.x.
    steering.x = -headingDegrees / turnRate;
    swimmer.yaw = std::fmod(std::fmod(headingDegrees, 360.0f) + 360.0f, 360.0f);
    trail.clear();
    if (!topBorderMesh.points.empty()) updateTopBorderMesh();
}

void Kelmar::prepare(float dt) {
    frameEvents.triggersEntered.clear();
    frameEvents.treesRun.clear();
    soundEvents.clear();
    if (currentRoom == nullptr) return;

    for (Seaweed& s : currentRoom->seaweeds)
        s.sway(dt);

    // A door passage fades out; the game is frozen until it completes.
    if (currentRoom->transitioning) {
        Room& R = *currentRoom;
        R.transitionTime += dt;
        if (R.transitionTime > transitionDuration) {
            Door* door = R.transitionDoor;
            R.transitioning = false;
            R.transitionTime = 0;
            R.entryTransition = true;
            if (door != nullptr && door->room != nullptr) {
                // The lagging camera moves with the swimmer instead of sweeping across.
                vec3f delta = door->playerPosition - swimmer.position;
                for (auto& sample : trail)
                    sample.second.position += delta;
                swimmer.position = door->playerPosition;
                currentRoom = door->room;
                updateTopBorderMesh();
            }
        }
        return;
    }

    if (currentRoom->entryTransition) {
        currentRoom->transitionTime += dt;
        if (currentRoom->transitionTime > transitionDuration) currentRoom->entryTransition = false;
    }

    if (helpTimer < helpDuration) helpTimer += dt;

    if (pollsInput) inputManager.pollAll();

    if (pressed(inputManager.buttonL1(), helpLatch)) helpTimer = 0;
    if (pressed(inputManager.buttonR3(), resetLatch)) {
        reset();
        if (currentRoom == nullptr) return;
    }
    if (inputManager.buttonA()) {
        if (!strokeLatch) strokeLatch = true;
    } else if (strokeLatch) {
        strokeLatch = false;
        swimmer.speed = swimmer.charge;
        swimmer.charge = 0;
        swimmer.strokeDirection = swimmer.velocity;
        swimmer.strokeDirection.normalize();
        if (swimmer.speed > 0) soundEvents.push_back(SoundEvent::Stroke);
    }

    float& pitch = steering.y;
    if (strokeLatch) {
        swimmer.charge += dt * swimmer.strokeFactor * strokeRate;
        if (swimmer.charge >= maxCharge) swimmer.charge = maxCharge;
    } else if (pitch != 0 && swimmer.position.z >= 0) {
        // Floating at the surface: the nose levels out (a nose-up pitch swings through the
        // mirrored nose-down angle, wrapped below).
        float s = pitch <= 180 ? 1.0f : -1.0f;
        float m = std::fabs(pitch) - dt * turnRate;
        pitch = s * m;
        if (m <= 0) pitch = 0;
    }

    swimmer.speed -= dt * (1 / swimmer.strokeFactor) * strokeRate;
    if (swimmer.speed < 0) swimmer.speed = 0;

    Room& R = *currentRoom;
    if (pressed(inputManager.buttonB(), leverLatch)) {
        for (unsigned i = 0; i < R.leverCount; ++i) {
            Mechanism& m = R.levers[i].mechanism;
            if (!m.moving && R.levers[i].interactionAABB.containsPoint(swimmer.position)) {
                m.moving = true;
                m.time = 0;
                soundEvents.push_back(SoundEvent::Lever);
            }
        }
    }

    CodeTree::runCoroutines(this);
    clock += dt;

    // Input: one clear stick axis is used as it is; otherwise the pad, with a diagonal scaled.
    const vec2f& stick = inputManager.leftStick();
    float ix, iy;
    bool xClear = stick.x * stick.x >= deadZone, yClear = stick.y * stick.y >= deadZone;
    if (xClear != yClear) {
        ix = stick.x;
        iy = stick.y;
    } else {
        const vec2f& pad = inputManager.dPad();
        if ((pad.x > 0.5f || pad.x < -0.5f) && (pad.y > 0.5f || pad.y < -0.5f)) {
            ix = pad.x * diagonal;
            iy = pad.y * diagonal;
        } else {
            ix = pad.x;
            iy = pad.y;
        }
    }

    swimmer.previousPosition = swimmer.position;
    steering.x += dt * ix;
    pitch += dt * iy * turnRate;
    swimmer.animationTime += dt;
    vec3f start = swimmer.position;

    if (strokeLatch) {
        swimmer.velocity = swimmerFacing(swimmer.yaw, swimmer.pitch) * swimmer.charge * dt;
        if (swimmer.speed > 0) swimmer.velocity += swimmer.strokeDirection * swimmer.speed * dt;
    } else {
        swimmer.velocity = swimmer.strokeDirection * swimmer.speed * dt;
    }
    vec3f& p = swimmer.position;
    p += swimmer.velocity;
    if (p.z > 0) p.z = 0;
    if (p.x < R.left + boundsMargin) p.x = R.left + boundsMargin;
    if (p.x > R.right - boundsMargin) p.x = R.right - boundsMargin;
    if (p.y < R.bottom + boundsMargin) p.y = R.bottom + boundsMargin;
    if (p.y > R.top - boundsMargin) p.y = R.top - boundsMargin;

    float yaw = -turnRate * steering.x;
    while (yaw < 0)
        yaw += 360;
    if (yaw > 360) yaw -= 360;
    swimmer.yaw = yaw;
    swimmer.body.addYaw(yaw);

    if (pitch < 0)
        pitch += 360;
    else if (pitch > 360)
        pitch -= 360;
    swimmer.pitch = pitch;
    swimmer.body.addPitch(pitch);

    // The room loader refuses colliders past the list's size; the copy never runs over it.
    unsigned n = 0;
    assert(R.staticColliderCount <= maxFrameColliders);
    for (unsigned i = 0; i < R.staticColliderCount && n < maxFrameColliders; ++i)
        colliders[n++] = R.staticColliders[i];
    for (unsigned i = 0; i < R.toggleableColliderCount; ++i) {
        if (!R.toggleableActive[i]) continue;
        assert(n < maxFrameColliders);
        if (n < maxFrameColliders) colliders[n++] = R.toggleableColliders[i];
    }
    slidePlayer(start, p, swimmerRadius, colliders, n);

    for (unsigned i = 0; i < R.collectibleCount; ++i) {
        Collectible& c = R.collectibles[i];
        if (c.taken || c.displayable == nullptr) continue;
        if (c.trigger.aabb.containsPoint(p - c.displayable->position())) {
            c.taken = true;
            CodeTree::run(c.trigger.codeTree, this);
        }
    }

    for (unsigned i = 0; i < R.triggerCount; ++i) {
        Trigger& t = R.triggers[i];
        if (t.aabb.containsPoint(p - t.position) &&
            !t.aabb.containsPoint(swimmer.previousPosition - t.position)) {
            frameEvents.triggersEntered.push_back(i);
            CodeTree::run(t.codeTree, this);
        }
    }

    for (unsigned i = 0; i < R.leverCount; ++i) {
        Lever& lever = R.levers[i];
        if (lever.mechanism.moving && lever.mechanism.advance(dt)) CodeTree::run(lever.codeTree, this);
    }

    // The last open door the swimmer stands in wins; a door leading nowhere cannot be passed.
    for (unsigned i = 0; i < R.doorCount; ++i) {
        Door& door = R.doors[i];
        if (door.open && door.room != nullptr && door.roomChangeAABB.containsPoint(p)) {
            R.transitionDoor = &door;
            R.transitioning = true;
            R.transitionTime = 0;
        }
    }

    for (unsigned i = 0; i < R.mechanismCount; ++i) {
        if (R.mechanisms[i].moving) R.mechanisms[i].advance(dt);
    }

    if (currentCameraPath != nullptr) {
        currentCameraPath->time += dt;
        if (currentCameraPath->time > currentCameraPath->duration) currentCameraPath = nullptr;
    }
}
