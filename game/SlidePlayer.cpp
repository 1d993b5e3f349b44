// Swimmer collision response: the end of a move is corrected against the room's boxes so the
// swimmer, a ball of radius r, never enters a solid box nor leaves the swimmable volumes.
#include "SlidePlayer.h"

#include <algorithm>

namespace {

// The box the ball's centre is tested against: solids grow by r, volumes shrink by r.
AABB adjustedBox(const Kelmar::Collider& c, float r) {
    vec3f grow(r, r, r);
    if (c.inside) return AABB(c.aabb.min + grow, c.aabb.max - grow);
    return AABB(c.aabb.min - grow, c.aabb.max + grow);
}

// Neither box test can report a hit for a move whose bounding box stays clear of the box: both
// need a point of the move inside it. The margin covers the rounding of the tests' chord middle.
bool mayTouch(const AABB& box, const vec3f& from, const vec3f& to) {
    constexpr float margin = 1e-3f;
    return std::min(from.x, to.x) <= box.max.x + margin && std::max(from.x, to.x) >= box.min.x - margin &&
           std::min(from.y, to.y) <= box.max.y + margin && std::max(from.y, to.y) >= box.min.y - margin &&
           std::min(from.z, to.z) <= box.max.z + margin && std::max(from.z, to.z) >= box.min.z - margin;
}

bool hits(const Kelmar::Collider& c, const AABB& box, const vec3f& from, const vec3f& to, float& t) {
    if (!mayTouch(box, from, to)) return false;
    if (c.inside) return box.segmentLeaves(from, to, t);
    return box.segmentCollides(from, to, t);
}

float squaredDistance(const vec3f& a, const vec3f& b) {
    vec3f d = a - b;
    return d.sqrLength();
}

} // namespace

bool cmpIntersections(const SlideHit& a, const SlideHit& b) {
    return a.second < b.second;
}

void Kelmar::slidePlayer(const vec3f& start, vec3f& end, float r, Kelmar::Collider* list,
                         unsigned int count) {
    slidePasses(start, end, r, list, count);
}

int slidePasses(const vec3f& start, vec3f& end, float r, Kelmar::Collider* list, unsigned int count) {
    using Collider = Kelmar::Collider;
    // Corners where slides alternate between boxes may never settle; the pass cap keeps the
    // last end instead of hanging the frame.
    int pass = 0;
    while (pass < maxSlidePasses) {
        ++pass;
        // A slide can bring the end back onto the start; a zero-length move touches nothing.
        if (end == start) return pass;

        // Only the nearest hit is resolved per pass, so keeping the first minimum is the sorted
        // hit list's head.
        SlideHit nearest(nullptr, 0.0f);
        for (unsigned int i = 0; i < count; ++i) {
            AABB box = adjustedBox(list[i], r);
            float t = 0.0f;
            if (!hits(list[i], box, start, end, t)) continue;
            SlideHit hit(&list[i], t);
            if (nearest.first == nullptr || cmpIntersections(hit, nearest)) nearest = hit;
        }
        if (nearest.first == nullptr) return pass;

        const Collider& first = *nearest.first;
        vec3f candidate = end;
        vec3f contact = start + (end - start) * nearest.second;
        AABB firstBox = adjustedBox(first, r);

        if (!first.inside) {
            firstBox.slideOutside(start, candidate);
            bool settled = candidate == end;
            end = candidate;
            if (settled) return pass;
            continue;
        }

        firstBox.slideInside(candidate);
        bool escape = false;
        for (unsigned int i = 0; i < count; ++i) {
            const Collider& c = list[i];
            AABB box = adjustedBox(c, r);
            if (c.inside) {
                if (&c == &first || !box.containsPoint(contact)) continue;
                // The move crosses from the first volume into this one and may go on there,
                // unless it leaves this one too.
                escape = true;
                vec3f to = end;
                float t = 0.0f;
                if (box.segmentLeaves(contact, to, t)) {
                    vec3f alternative = end;
                    box.slideInside(alternative);
                    if (squaredDistance(start, alternative) >= squaredDistance(start, candidate))
                        candidate = alternative;
                    escape = false;
                }
                continue;
            }
            float t = 0.0f;
            if (box.segmentCollides(contact, end, t)) {
                escape = false;
                break;
            }
        }
        if (escape) return pass;
        end = candidate;
    }
    return pass;
}
