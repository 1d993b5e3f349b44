// The reachability pass of the level checker: builds a room's swimmable space from its
// collision boxes and tests the records the swimmer has to reach against it.
#include "Reachability.h"

#include <algorithm>
#include <sstream>

namespace {

// The swimmer's radius and the margin the frame update keeps from the room's bounds.
constexpr double radius = 0.8;
constexpr double boundsMargin = 1;
constexpr double deep = -1e30;

using Box = SwimSpace::Box;

Box boxOf(const AABB& b, double grow) {
    return {{b.min.x - grow, b.min.y - grow, b.min.z - grow},
            {b.max.x + grow, b.max.y + grow, b.max.z + grow}};
}

bool valid(const Box& b) {
    return b.lo[0] <= b.hi[0] && b.lo[1] <= b.hi[1] && b.lo[2] <= b.hi[2];
}

Box intersection(const Box& a, const Box& b) {
    Box c;
    for (int i = 0; i < 3; ++i) {
        c.lo[i] = std::max(a.lo[i], b.lo[i]);
        c.hi[i] = std::min(a.hi[i], b.hi[i]);
    }
    return c;
}

// a less the inside of b, as up to six boxes. Faces shared with b stay: the game stops the
// swimmer on a widened solid's face, so the face itself is reachable.
void subtract(const Box& a, const Box& b, std::vector<Box>& out) {
    const Box cut = intersection(a, b);
    bool open = true;
    for (int i = 0; i < 3; ++i)
        open = open && cut.lo[i] < cut.hi[i];
    if (!open) {
        out.push_back(a);
        return;
    }
    Box rest = a;
    for (int i = 0; i < 3; ++i) {
        if (rest.lo[i] < cut.lo[i]) {
            Box below = rest;
            below.hi[i] = cut.lo[i];
            out.push_back(below);
            rest.lo[i] = cut.lo[i];
        }
        if (cut.hi[i] < rest.hi[i]) {
            Box above = rest;
            above.lo[i] = cut.hi[i];
            out.push_back(above);
            rest.hi[i] = cut.hi[i];
        }
    }
}

std::string number(double v) {
    std::ostringstream text;
    text << v;
    return text.str();
}

std::string range(const Box& b, int axis) {
    const char* names[3] = {"x", "y", "z"};
    std::string text = std::string(names[axis]) + " ";
    if (b.lo[axis] <= deep / 2) return text + "up to " + number(b.hi[axis]);
    return text + number(b.lo[axis]) + " to " + number(b.hi[axis]);
}

std::string describe(const Box& b) {
    return range(b, 0) + ", " + range(b, 1) + ", " + range(b, 2);
}

std::string point(const vec3f& p) {
    return "(" + number(p.x) + ", " + number(p.y) + ", " + number(p.z) + ")";
}

// Why no part of box lies in the space: the first of the room's bounds, its water or its
// solids that rules it out.
std::string whyNot(const SwimSpace& space, const Box& box) {
    const Box inRoom = intersection(box, space.clamp);
    if (!valid(inRoom)) {
        const char* low[3] = {"past the room's left", "past the room's bottom", "below the room"};
        const char* high[3] = {"past the room's right", "past the room's top", "above the water's surface"};
        for (int i = 0; i < 3; ++i) {
            if (box.lo[i] > space.clamp.hi[i])
                return std::string("it lies ") + high[i] + ": the swimmer is held at " +
                       range(space.clamp, i);
            if (box.hi[i] < space.clamp.lo[i])
                return std::string("it lies ") + low[i] + ": the swimmer is held at " + range(space.clamp, i);
        }
    }
    bool wet = space.water.empty();
    for (const Box& w : space.water)
        wet = wet || valid(intersection(inRoom, w));
    if (!wet)
        return "it lies outside every water box (narrowed by the swimmer's radius " + number(radius) + ")";
    std::string walls;
    for (const auto& [solid, member] : space.solids)
        if (valid(intersection(inRoom, solid))) walls += (walls.empty() ? "" : ", ") + member;
    return "it lies inside solid boxes (widened by the swimmer's radius " + number(radius) + "): " + walls;
}

} // namespace

SwimSpace::SwimSpace(const Kelmar::Room& room) {
    clamp = {{room.left + boundsMargin, room.bottom + boundsMargin, deep},
             {room.right - boundsMargin, room.top - boundsMargin, 0}};
    auto add = [&](const Kelmar::Collider& c, const std::string& member) {
        if (c.inside)
            water.push_back(boxOf(c.aabb, -radius));
        else
            solids.push_back({boxOf(c.aabb, radius), member});
    };
    for (unsigned i = 0; i < room.staticColliderCount; ++i)
        add(room.staticColliders[i],
            i < room.listedColliderCount
                ? "room.staticCollisionsSet[" + std::to_string(i) + "]"
                : "the collider of a wall or floor object at " + point(room.staticColliders[i].aabb.min));
    for (unsigned i = 0; i < room.toggleableColliderCount; ++i)
        if (room.toggleableColliders[i].inside) add(room.toggleableColliders[i], "");

    std::vector<Box> space;
    if (water.empty()) {
        // No water box (or no collider at all): the whole room is water. Bounds that leave no
        // room inside the clamp (a room file that did not read) leave no space.
        if (valid(clamp)) space.push_back(clamp);
    } else {
        for (const Box& w : water)
            if (const Box part = intersection(w, clamp); valid(part)) {
                // Overlapping water boxes would count twice; keep each new one less the earlier ones.
                std::vector<Box> fresh = {part};
                for (const Box& earlier : space) {
                    std::vector<Box> next;
                    for (const Box& f : fresh)
                        subtract(f, earlier, next);
                    fresh.swap(next);
                }
                space.insert(space.end(), fresh.begin(), fresh.end());
            }
    }
    for (const auto& [solid, member] : solids) {
        std::vector<Box> next;
        for (const Box& piece : space)
            subtract(piece, solid, next);
        space.swap(next);
    }
    pieces = std::move(space);
}

bool SwimSpace::contains(const vec3f& p) const {
    const double q[3] = {p.x, p.y, p.z};
    for (const Box& b : pieces) {
        bool in = true;
        for (int i = 0; i < 3; ++i)
            in = in && b.lo[i] <= q[i] && q[i] <= b.hi[i];
        if (in) return true;
    }
    return false;
}

bool SwimSpace::reachablePart(const Box& box, Box& part) const {
    bool any = false;
    for (const Box& b : pieces) {
        const Box cut = intersection(box, b);
        if (!valid(cut)) continue;
        if (!any) {
            part = cut;
        } else {
            for (int i = 0; i < 3; ++i) {
                part.lo[i] = std::min(part.lo[i], cut.lo[i]);
                part.hi[i] = std::max(part.hi[i], cut.hi[i]);
            }
        }
        any = true;
    }
    return any;
}

SwimSpace::Box SwimSpace::extent() const {
    Box all = pieces.empty() ? clamp : pieces.front();
    for (const Box& b : pieces)
        for (int i = 0; i < 3; ++i) {
            all.lo[i] = std::min(all.lo[i], b.lo[i]);
            all.hi[i] = std::max(all.hi[i], b.hi[i]);
        }
    return all;
}

namespace {

std::string nowhere(const SwimSpace& space) {
    return space.empty()
               ? "the room has no swimmable space at all (is its water box marked \"inside\": true?)"
               : "the swimmable space spans " + describe(space.extent());
}

// A box the swimmer must enter: none of it reachable is a problem, which names the box in room
// coordinates, why it misses and where the swimmer can be.
void needsBox(const SwimSpace& space, const AABB& box, const vec3f& offset, const std::string& file,
              const std::string& member, const std::string& consequence, std::vector<LevelProblem>& out) {
    Box b = boxOf(box, 0);
    const double shift[3] = {offset.x, offset.y, offset.z};
    for (int i = 0; i < 3; ++i) {
        b.lo[i] += shift[i];
        b.hi[i] += shift[i];
    }
    if (!valid(b)) return; // inside out: said by the strict reading
    Box part;
    if (space.reachablePart(b, part)) return;
    const bool relative = offset.x != 0 || offset.y != 0 || offset.z != 0;
    out.push_back({file, member,
                   "no part of it can be reached, so " + consequence + ": in room coordinates it covers " +
                       describe(b) +
                       (relative ? " (it is relative to its position " + point(offset) + ")" : "") + "; " +
                       whyNot(space, b) + "; " + nowhere(space) + ". Move the box into that space"});
}

} // namespace

std::vector<LevelProblem> checkReachability(const Kelmar::Room& room) {
    std::vector<LevelProblem> out;
    const SwimSpace space(room);
    const std::string& file = room.path;
    auto at = [](const char* section, unsigned i, const char* member) {
        return std::string("room.") + section + "[" + std::to_string(i) + "]." + member;
    };
    for (unsigned i = 0; i < room.doorCount; ++i) {
        const Kelmar::Door& door = room.doors[i];
        needsBox(space, door.roomChangeAABB, vec3f(0, 0, 0), file, at("doors", i, "roomChangeAABB"),
                 "the door can never be passed", out);
        if (door.room == nullptr) continue;
        const SwimSpace there(*door.room);
        // A room with no swimmable space at all (a file that did not read, a water box left
        // solid) is reported on its own file; every arrival into it would only repeat that.
        if (!there.empty() && !there.contains(door.playerPosition))
            out.push_back(
                {file, at("doors", i, "playerPosition"),
                 point(door.playerPosition) + " is not in the swimmable space of the room it leads to (" +
                     door.room->path +
                     "): " + whyNot(there, boxOf(AABB(door.playerPosition, door.playerPosition), 0)) + "; " +
                     nowhere(there) + ". Write a point inside that space"});
    }
    for (unsigned i = 0; i < room.triggerCount; ++i)
        needsBox(space, room.triggers[i].aabb, room.triggers[i].position, file, at("triggers", i, "AABB"),
                 "the trigger never fires", out);
    for (unsigned i = 0; i < room.collectibleCount; ++i) {
        const Kelmar::Collectible& c = room.collectibles[i];
        if (c.displayable == nullptr) continue;
        needsBox(space, c.trigger.aabb, c.displayable->transform.position, file,
                 at("collectibles", i, "trigger.AABB"), "the collectible is never picked up", out);
    }
    for (unsigned i = 0; i < room.leverCount; ++i)
        needsBox(space, room.levers[i].interactionAABB, vec3f(0, 0, 0), file,
                 at("levers", i, "interactionAABB"), "the lever can never be pulled", out);
    return out;
}

std::vector<LevelProblem> checkStart(const Kelmar& game) {
    const Kelmar::Room& first = game.rooms[0];
    if (game.roomsByName.empty()) return {};
    const vec3f start(Kelmar::startX, Kelmar::startY, Kelmar::startZ);
    const SwimSpace space(first);
    if (space.contains(start)) return {};
    return {{first.path, "room",
             "the game starts the swimmer at " + point(start) + " in this room (the level's first), but " +
                 whyNot(space, boxOf(AABB(start, start), 0)) + "; " + nowhere(space) +
                 ". Make the room's water hold that point"}};
}
