/*
 * Builds the edit mode's line segments for what a room holds without a picture, and gives each
 * kind's colour and legend words from one table indexed by OutlineKind. roomOutlines walks the
 * room's listed colliders, toggleable boxes, triggers, doors, levers, collectibles, camera paths
 * and bounds, appending twelve box edges or a three-line cross for each, plus the arrivals that
 * other rooms' doors put in this room. objectCorners gives the eight placed corners of an object's
 * mesh bounds for addCornersOutline.
 */
#include "Outlines.h"

#include "Picking.h"

#include <algorithm>

namespace {

using K = OutlineKind;

// Colours that stay apart over blue water, grey rock and the sandy floor.
constexpr OutlineStyle styles[] = {
    {K::solidBox, 1.00f, 0.55f, 0.10f, "solid box"},
    {K::waterBox, 0.30f, 0.75f, 1.00f, "water box"},
    {K::gateActive, 1.00f, 0.20f, 0.20f, "gate box, blocking"},
    {K::gateInactive, 0.55f, 0.35f, 0.35f, "gate box, open"},
    {K::trigger, 0.95f, 0.30f, 0.95f, "trigger"},
    {K::doorPassage, 0.20f, 1.00f, 0.35f, "door passage"},
    {K::arrival, 0.70f, 1.00f, 0.70f, "arrival point"},
    {K::lever, 1.00f, 0.95f, 0.20f, "lever box"},
    {K::collectible, 1.00f, 0.80f, 0.45f, "collectible"},
    {K::cameraPath, 0.60f, 0.60f, 1.00f, "camera path"},
    {K::bounds, 0.85f, 0.85f, 0.85f, "room bounds"},
    {K::hovered, 1.00f, 1.00f, 1.00f, nullptr},
    {K::selected, 0.10f, 1.00f, 1.00f, nullptr},
    {K::problem, 1.00f, 0.05f, 0.05f, nullptr},
};
// outlineStyle indexes styles by the enum value, so these two checks require one row per kind,
// ending at problem, with row i holding kind i.
static_assert(std::size(styles) == static_cast<size_t>(K::problem) + 1, "one style per OutlineKind");

constexpr bool stylesFollowTheEnum() {
    for (size_t i = 0; i < std::size(styles); ++i)
        if (static_cast<size_t>(styles[i].kind) != i) return false;
    return true;
}
static_assert(stylesFollowTheEnum(), "styles lists the kinds in the order of OutlineKind");

// The depth the bounds are drawn down to when the room lists no water box.
constexpr float defaultFloor = -20;

// Bit 1 picks max x, bit 2 max y, bit 4 max z: bits 5 gives (max.x, min.y, max.z).
vec3f corner(const AABB& box, int bits) {
    return vec3f((bits & 1) ? box.max.x : box.min.x, (bits & 2) ? box.max.y : box.min.y,
                 (bits & 4) ? box.max.z : box.min.z);
}

} // namespace

std::span<const OutlineStyle> outlineStyles() {
    return styles;
}

const OutlineStyle& outlineStyle(OutlineKind kind) {
    return styles[static_cast<size_t>(kind)];
}

// Only pairs whose lower corner lacks the bit are taken, so each of the 12 edges comes once:
// corner 0 joins 1, 2 and 4.
void addCornersOutline(const vec3f (&c)[8], OutlineKind kind, std::vector<OutlineSegment>& out) {
    // Each edge joins two corners that differ in one bit.
    for (int a = 0; a < 8; ++a)
        for (int bit : {1, 2, 4})
            if ((a & bit) == 0) out.push_back({c[a], c[a | bit], kind});
}

void addBoxOutline(const AABB& box, OutlineKind kind, std::vector<OutlineSegment>& out) {
    vec3f c[8];
    for (int i = 0; i < 8; ++i)
        c[i] = corner(box, i);
    addCornersOutline(c, kind, out);
}

void addCrossOutline(const vec3f& p, float size, OutlineKind kind, std::vector<OutlineSegment>& out) {
    out.push_back({p - vec3f(size, 0, 0), p + vec3f(size, 0, 0), kind});
    out.push_back({p - vec3f(0, size, 0), p + vec3f(0, size, 0), kind});
    out.push_back({p - vec3f(0, 0, size), p + vec3f(0, 0, size), kind});
}

void roomOutlines(const Kelmar& game, const Kelmar::Room& room, std::vector<OutlineSegment>& out) {
    float floor = 0;
    for (uint32_t i = 0; i < room.listedColliderCount; ++i) {
        const Kelmar::Collider& c = room.staticColliders[i];
        addBoxOutline(c.aabb, c.inside ? K::waterBox : K::solidBox, out);
        if (c.inside) floor = std::min(floor, c.aabb.min.z);
    }
    // No water box reaching below 0 leaves the floor at 0, so the bounds go down to defaultFloor
    // instead.
    if (floor == 0) floor = defaultFloor;
    for (uint32_t i = 0; i < room.toggleableColliderCount; ++i)
        addBoxOutline(room.toggleableColliders[i].aabb,
                      room.toggleableActive[i] ? K::gateActive : K::gateInactive, out);
    // A trigger's box is relative to its position, a collectible's to its object's.
    for (uint32_t i = 0; i < room.triggerCount; ++i)
        addBoxOutline(placedBox(room.triggers[i].aabb, room.triggers[i].position), K::trigger, out);
    for (uint32_t i = 0; i < room.doorCount; ++i) {
        const Kelmar::Door& door = room.doors[i];
        addBoxOutline(door.roomChangeAABB, K::doorPassage, out);
        if (door.room == &room) addCrossOutline(door.playerPosition, 1, K::arrival, out);
    }
    // Doors of other rooms that lead here; this room's own doors were handled above, so no arrival
    // is drawn twice.
    for (const Kelmar::Room& other : game.rooms)
        for (uint32_t i = 0; i < other.doorCount; ++i)
            if (&other != &room && other.doors[i].room == &room)
                addCrossOutline(other.doors[i].playerPosition, 1, K::arrival, out);
    for (uint32_t i = 0; i < room.leverCount; ++i)
        addBoxOutline(room.levers[i].interactionAABB, K::lever, out);
    for (uint32_t i = 0; i < room.collectibleCount; ++i)
        if (const Kelmar::KelmarDisplayable* shown = room.collectibles[i].displayable)
            addBoxOutline(placedBox(room.collectibles[i].trigger.aabb, shown->transform.position),
                          K::collectible, out);
    for (const Kelmar::CameraPath& path : room.cameraPaths)
        for (size_t w = 0; w < path.waypoints.size(); ++w) {
            const Kelmar::CameraWaypoint& p = path.waypoints[w];
            addCrossOutline(p.eye, 0.5f, K::cameraPath, out);
            vec3f look = p.target - p.eye;
            // A waypoint whose target is its eye has no direction to show, so only its cross is
            // drawn. Otherwise a 3-unit line points toward the target, however far it is.
            if (look.sqrLength() > 0) {
                look.normalize();
                out.push_back({p.eye, p.eye + look * 3, K::cameraPath});
            }
            // Each waypoint joins the next; the last joins none.
            if (w + 1 < path.waypoints.size())
                out.push_back({p.eye, path.waypoints[w + 1].eye, K::cameraPath});
        }
    addBoxOutline(AABB(vec3f(room.left, room.bottom, floor), vec3f(room.right, room.top, 0)), K::bounds, out);
}

bool objectCorners(const Kelmar::KelmarDisplayable& object, vec3f (&out)[8]) {
    // No model, no mesh or no points: false, and out is left unchanged.
    const Object3D* mesh = object.model != nullptr ? object.model->getObject3D() : nullptr;
    if (mesh == nullptr || mesh->points.empty()) return false;
    const AABB local = objectLocalBounds(object);
    for (int i = 0; i < 8; ++i) {
        vec3f p = corner(local, i);
        // Rotated before moved, so the box turns about the object's own origin.
        object.transform.orientation.applyRotation(p);
        out[i] = p + object.transform.position;
    }
    return true;
}
