#pragma once

#include "Kelmar.h"
#include "LevelReport.h"

#include <string>
#include <vector>

// Where the swimmer's centre can be in a room, judged on boxes: the water boxes narrowed by the
// swimmer's radius (the whole room when it lists none), less the solid boxes widened by it,
// inside the bounds the game clamps the swimmer to (1 unit inside left, right, bottom and top,
// z at most 0). Toggleable gates are left out of the solids and toggleable water kept in: either
// may be switched during play. No path is searched: a pocket of water that walls cut off from
// the rest counts as swimmable.
class SwimSpace {
public:
    struct Box {
        double lo[3], hi[3];
    };

    explicit SwimSpace(const Kelmar::Room& room);

    bool contains(const vec3f& point) const;
    // The part of box the swimmer can enter, as the smallest box around it; false when none.
    bool reachablePart(const Box& box, Box& part) const;
    bool empty() const { return pieces.empty(); }
    // The smallest box around the whole space (meaningless when empty).
    Box extent() const;

    // Boxes whose union is the space; they may touch but never overlap.
    std::vector<Box> pieces;
    // The clamp bounds and the water boxes, to say why a box misses.
    Box clamp;
    std::vector<Box> water;
    // Solid boxes widened by the radius, with the member that names each.
    std::vector<std::pair<Box, std::string>> solids;
};

// Every door passage, trigger, collectible trigger and lever box of the room must overlap its
// swimmable space, and every door's arrival point must lie in its destination's. Works on a
// loaded room (a file's or an editor's); problems name room.path and the record's member.
std::vector<LevelProblem> checkReachability(const Kelmar::Room& room);

// The start of a level must lie in its first room's swimmable space.
std::vector<LevelProblem> checkStart(const Kelmar& game);
