/*
 * Casts a pick ray against everything editable in a room and returns every hit, nearest first.
 * rayHitsBox is the single box test: it normalises the direction, takes the crossing points from
 * lineCollides, and names the face by the nearest plane. pickInRoom gives it one box per record:
 * objects in their own frame against their mesh bounds, relative trigger boxes placed through
 * placedBox, and small cubes round waypoints and arrival points. The shared distance and face
 * outputs are overwritten by each test and copied into a hit only when the ray meets the box.
 */
#include "Picking.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Which face of box the point p lies on, as the pick's faces count them (-x, +x, -y, +y, -z, +z).
static int faceAt(const AABB& box, const vec3f& p) {
    // Distance of p from each of the six planes, and the smallest names the face. For p = (0, 0.5,
    // 1) on box (0,0,0)-(1,1,1) the gaps are 0, 1, 0.5, 0.5, 1, 0, and min_element returns the
    // first minimum, so the -x face 0 wins the tie at that edge.
    const float gaps[6] = {std::fabs(p.x - box.min.x), std::fabs(p.x - box.max.x),
                           std::fabs(p.y - box.min.y), std::fabs(p.y - box.max.y),
                           std::fabs(p.z - box.min.z), std::fabs(p.z - box.max.z)};
    return static_cast<int>(std::min_element(gaps, gaps + 6) - gaps);
}

bool rayHitsBox(const vec3f& origin, const vec3f& direction, const AABB& box, float& distance, int& face) {
    const float length = std::sqrt(direction.sqrLength());
    // A zero or NaN length fails the comparison and counts as a miss, so a degenerate direction
    // never divides by zero.
    if (!(length > 0)) return false;
    // With a unit direction, distances come out in world units along the ray and compare between
    // boxes.
    const vec3f unit = direction * (1.0f / length);
    vec3f enter, leave;
    if (!box.lineCollides(origin, unit, enter, leave)) return false;
    // From inside (the camera in a room's water box) what is seen and pointed at is the far face:
    // the box is met where the ray leaves it, so what stands inside the box comes first.
    if (box.containsPoint(origin)) {
        distance = std::max(0.0f, vec3f::dotProduct(leave - origin, unit));
        face = faceAt(box, leave);
        return true;
    }
    // The projection of the entry point on the unit direction; a negative value means the box lies
    // behind the origin.
    const float t = vec3f::dotProduct(enter - origin, unit);
    if (t < 0) return false;
    distance = t;
    face = faceAt(box, enter);
    return true;
}

AABB placedBox(const AABB& box, const vec3f& at) {
    return AABB(box.min + at, box.max + at);
}

AABB objectLocalBounds(const Kelmar::KelmarDisplayable& object) {
    const ObjectApp* app = object.model;
    const Object3D* mesh = app ? app->getObject3D() : nullptr;
    if (!mesh || mesh->points.empty()) return AABB(vec3f(0, 0, 0), vec3f(0, 0, 0));
    vec3f low = mesh->points[0], high = mesh->points[0];
    for (const vec3f& p : mesh->points) {
        low = vec3f(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = vec3f(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    const vec3f s = app->transform.scale;
    auto place = [&](const vec3f& p) {
        const vec3f q = p - app->anchor;
        return vec3f(q.x * s.x, q.y * s.y, q.z * s.z);
    };
    const vec3f a = place(low), b = place(high);
    return AABB(vec3f(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)),
                vec3f(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)));
}

std::vector<PickHit> pickInRoom(const Kelmar& game, const Kelmar::Room& room, vec3f origin, vec3f direction) {
    std::vector<PickHit> hits;
    float distance = 0;
    int face = -1;
    auto test = [&](const AABB& box, EditKind kind, int index, int sub = 0) {
        if (rayHitsBox(origin, direction, box, distance, face))
            hits.push_back({{kind, index, sub}, distance, face});
    };
    // Objects are tested in their own frame against unturned bounds, so a turned object is picked
    // by its turned box rather than by a larger axis-aligned one.
    for (uint32_t i = 0; i < room.staticObjectCount; ++i) {
        const Kelmar::KelmarDisplayable& object = room.staticObjects[i];
        // The ray taken into the object's frame: its turn undone about its position.
        const Quaternion& q = object.transform.orientation;
        // The conjugate, which is the inverse turn for a unit quaternion; a turn keeps lengths, so
        // the distance found in the object's frame compares with the other hits.
        const Quaternion undo(-q.x, -q.y, -q.z, q.w);
        vec3f localOrigin = origin - object.transform.position, localDirection = direction;
        undo.applyRotation(localOrigin);
        undo.applyRotation(localDirection);
        if (rayHitsBox(localOrigin, localDirection, objectLocalBounds(object), distance, face))
            hits.push_back({{EditKind::object, static_cast<int>(i)}, distance, face});
    }
    for (uint32_t i = 0; i < room.listedColliderCount; ++i)
        test(room.staticColliders[i].aabb, EditKind::box, static_cast<int>(i));
    for (uint32_t i = 0; i < room.toggleableColliderCount; ++i)
        test(room.toggleableColliders[i].aabb, EditKind::toggleable, static_cast<int>(i));
    // Trigger boxes are relative: a trigger's to its position, a collectible's to its object.
    for (uint32_t i = 0; i < room.triggerCount; ++i)
        test(placedBox(room.triggers[i].aabb, room.triggers[i].position), EditKind::trigger,
             static_cast<int>(i));
    for (uint32_t i = 0; i < room.doorCount; ++i)
        test(room.doors[i].roomChangeAABB, EditKind::door, static_cast<int>(i));
    for (uint32_t i = 0; i < room.leverCount; ++i)
        test(room.levers[i].interactionAABB, EditKind::lever, static_cast<int>(i));
    for (uint32_t i = 0; i < room.collectibleCount; ++i)
        if (const Kelmar::KelmarDisplayable* shown = room.collectibles[i].displayable)
            test(placedBox(room.collectibles[i].trigger.aabb, shown->transform.position),
                 EditKind::collectible, static_cast<int>(i));
    // Waypoints and arrivals are points, so each gets a cube of side 2 × waypointPickRadius, which
    // is 1 for 0.5.
    const vec3f r(waypointPickRadius, waypointPickRadius, waypointPickRadius);
    for (size_t p = 0; p < room.cameraPaths.size(); ++p)
        for (size_t w = 0; w < room.cameraPaths[p].waypoints.size(); ++w) {
            const vec3f eye = room.cameraPaths[p].waypoints[w].eye;
            test(AABB(eye - r, eye + r), EditKind::waypoint, static_cast<int>(p), static_cast<int>(w));
        }
    // Arrival points shown here belong to doors of any room slot that lead to this room; sub
    // carries the slot s, so an edit can reach game.rooms[s].doors[d].
    for (unsigned s = 0; s < Kelmar::maxRooms; ++s)
        for (uint32_t d = 0; d < game.rooms[s].doorCount; ++d)
            if (game.rooms[s].doors[d].room == &room) {
                const vec3f at = game.rooms[s].doors[d].playerPosition;
                test(AABB(at - r, at + r), EditKind::arrival, static_cast<int>(d), static_cast<int>(s));
            }
    // stable_sort keeps insertion order among equal distances, so ties follow the kind order of
    // the loops above.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const PickHit& a, const PickHit& b) { return a.distance < b.distance; });
    return hits;
}
