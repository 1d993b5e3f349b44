// The building-piece pass of the level checker: the boxes the table asks of each placed piece,
// looked for among the room's solid boxes.
#include "PieceBoxes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

namespace {

// A piece's box may be made of several solid boxes, and a box stops 0.05 to 0.1 short of the wall
// or floor it stands by (a box touching another's face cuts that face into many triangles of the
// room's mesh); a gap that narrow lets no swimmer through, so solids count widened by it.
constexpr float narrowGap = 0.1f;
// A rotation's x and y parts below this are no tilt (files write them to five places).
constexpr float noTilt = 1e-4f;

bool open(const AABB& b) {
    return b.min.x < b.max.x && b.min.y < b.max.y && b.min.z < b.max.z;
}

float& axis(vec3f& v, int i) {
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

// a less the inside of b, as up to six boxes.
void subtract(const AABB& a, const AABB& b, std::vector<AABB>& out) {
    const AABB cut({std::max(a.min.x, b.min.x), std::max(a.min.y, b.min.y), std::max(a.min.z, b.min.z)},
                   {std::min(a.max.x, b.max.x), std::min(a.max.y, b.max.y), std::min(a.max.z, b.max.z)});
    if (!open(cut)) {
        out.push_back(a);
        return;
    }
    AABB rest = a;
    AABB c = cut;
    for (int i = 0; i < 3; ++i) {
        if (axis(rest.min, i) < axis(c.min, i)) {
            AABB below = rest;
            axis(below.max, i) = axis(c.min, i);
            out.push_back(below);
            axis(rest.min, i) = axis(c.min, i);
        }
        if (axis(c.max, i) < axis(rest.max, i)) {
            AABB above = rest;
            axis(above.min, i) = axis(c.max, i);
            out.push_back(above);
            axis(rest.max, i) = axis(c.max, i);
        }
    }
}

// Whether the room's solid static boxes, widened by the narrow gap, fill the needed box.
bool filled(const Kelmar::Room& room, const AABB& needed) {
    std::vector<AABB> left = {needed};
    const vec3f gap(narrowGap, narrowGap, narrowGap);
    for (uint32_t c = 0; c < room.staticColliderCount && !left.empty(); ++c) {
        if (room.staticColliders[c].inside) continue;
        AABB solid = room.staticColliders[c].aabb;
        solid.min -= gap;
        solid.max += gap;
        std::vector<AABB> next;
        for (const AABB& part : left)
            subtract(part, solid, next);
        left.swap(next);
    }
    return left.empty();
}

std::string number(float v) {
    std::ostringstream text;
    text << v;
    return text.str();
}

std::string describe(const AABB& b) {
    return "x " + number(b.min.x) + " to " + number(b.max.x) + ", y " + number(b.min.y) + " to " +
           number(b.max.y) + ", z " + number(b.min.z) + " to " + number(b.max.z);
}

// The turn of an upright object about z in degrees; false when it leans. q and -q are the same
// turn, and 2 atan2(z, w) differs between them by a whole turn.
bool uprightYaw(const Quaternion& q, float& yawDegrees) {
    if (std::fabs(q.x) > noTilt || std::fabs(q.y) > noTilt) return false;
    constexpr float degreesPerRadian = 57.2957795f;
    yawDegrees = 2.0f * std::atan2(q.z, q.w) * degreesPerRadian;
    return true;
}

} // namespace

std::vector<LevelProblem> checkPieceBoxes(const Kelmar::Room& room, const PieceTable& pieces,
                                          const Kelmar::DisplayablesByName& displayables) {
    std::map<const ObjectApp*, std::string> names;
    for (const auto& [name, displayable] : displayables)
        names.emplace(displayable, name);
    std::vector<LevelProblem> out;
    for (uint32_t i = 0; i < room.staticObjectCount; ++i) {
        const Kelmar::KelmarDisplayable& object = room.staticObjects[i];
        const auto name = names.find(object.model);
        if (name == names.end()) continue;
        const Piece* piece = findPiece(pieces, name->second);
        if (!piece) continue;
        // The loader's own boxes, which a room in an editor gets only at its next load.
        if (piece->generated && object.id.empty() && !object.orientationGiven && room.listedColliderCount > 0)
            continue;
        float yaw = 0;
        if (!uprightYaw(object.transform.orientation, yaw)) continue;
        for (const AABB& needed : placedPieceBoxes(*piece, object.transform.position, yaw)) {
            if (!filled(room, needed))
                out.push_back({room.path, "room.staticObjects[" + std::to_string(i) + "]",
                               "the " + name->second + " needs a solid box at " + describe(needed) +
                                   " (room coordinates), and the room's solid boxes leave part of it open, "
                                   "so the swimmer passes through the piece there; add it to "
                                   "staticCollisionsSet"});
        }
    }
    return out;
}
