#include "AABB.h"

#include <cmath>

#include "Intersections.h"

namespace {
const vec3f faceNormals[6] = {vec3f(1.0f, 0.0f, 0.0f),  vec3f(0.0f, 1.0f, 0.0f), vec3f(-1.0f, 0.0f, 0.0f),
                              vec3f(0.0f, -1.0f, 0.0f), vec3f(0.0f, 0.0f, 1.0f), vec3f(0.0f, 0.0f, -1.0f)};

// Length of the offset from the face plane along the face's axis.
float distanceAlongNormal(const vec3f& normal, const vec3f& d) {
    return std::sqrt((normal * d).sqrLength());
}

// Whole steps of direction taken one by one stay exact for ordinary moves. A step lost in
// rounding, or a direction tiny against the box, would never get out (or take ages): the rest is
// then taken in one jump of the whole number of steps that reaches the nearest face behind.
// False only for a zero direction, which can never leave.
bool stepOutBackwards(const AABB& box, vec3f& s, const vec3f& direction) {
    const int exactSteps = 4096;
    for (int step = 0; box.containsPointExclusive(s); ++step) {
        vec3f previous = s;
        if (step < exactSteps) {
            s -= direction;
            if (!(s == previous)) continue;
        }
        const float from[3] = {previous.x, previous.y, previous.z};
        const float d[3] = {direction.x, direction.y, direction.z};
        const float low[3] = {box.min.x, box.min.y, box.min.z};
        const float high[3] = {box.max.x, box.max.y, box.max.z};
        double steps = -1.0;
        for (int a = 0; a < 3; ++a) {
            if (d[a] == 0.0f) continue;
            double distance =
                d[a] > 0.0f ? double(from[a]) - double(low[a]) : double(high[a]) - double(from[a]);
            double needed = std::ceil(distance / std::fabs(double(d[a])));
            if (steps < 0.0 || needed < steps) steps = needed;
        }
        if (steps < 0.0) return false;
        // Rounding the exact position to float cannot carry the exit coordinate back inside,
        // since the face plane itself is a float.
        s = vec3f(float(double(from[0]) - steps * double(d[0])),
                  float(double(from[1]) - steps * double(d[1])),
                  float(double(from[2]) - steps * double(d[2])));
    }
    return true;
}
} // namespace

vec3f AABB::faceNormal(int i) {
    return faceNormals[i];
}

bool AABB::containsPoint(const vec3f& p) const {
    return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y && min.z <= p.z && p.z <= max.z;
}

bool AABB::containsPointExclusive(const vec3f& p) const {
    return min.x < p.x && p.x < max.x && min.y < p.y && p.y < max.y && min.z < p.z && p.z < max.z;
}

void AABB::slideInside(vec3f& p) const {
    for (int i = 0; i < 6; ++i) {
        vec3f point = facePoint(i);
        const vec3f& normal = faceNormals[i];
        if (pointOutsideHalfSpace(point, normal, p)) p += normal * distanceAlongNormal(normal, p - point);
    }
}

bool AABB::lineCollides(const vec3f& start, const vec3f& direction, vec3f& enter, vec3f& leave) const {
    // Step back along the line by whole direction lengths until the start is not strictly inside.
    vec3f s = start;
    if (!stepOutBackwards(*this, s, direction)) return false;

    // Face crossings sorted by t; on equal t the earlier face stays first.
    Intersection records[6];
    int count = 0;
    for (int i = 0; i < 6; ++i) {
        vec3f point = facePoint(i);
        const vec3f& normal = faceNormals[i];
        float t = 0.0f;
        bool enters;
        if (rayEntersHalfSpace(point, normal, s, direction, t))
            enters = true;
        else if (rayLeavesHalfSpace(point, normal, s, direction, t))
            enters = false;
        else
            continue;
        Intersection record{s + direction * t, enters, t};
        int at = 0;
        while (at < count && !(records[at].t > t))
            ++at;
        for (int k = count; k > at; --k)
            records[k] = records[k - 1];
        records[at] = record;
        ++count;
    }

    int firstExit = 0;
    while (firstExit < count && records[firstExit].enters)
        ++firstExit;
    if (firstExit == count || firstExit == 0) return false;

    const Intersection& e = records[firstExit - 1];
    const Intersection& l = records[firstExit];
    // A chord whose middle is not strictly inside only grazes a face or an edge.
    if (!containsPointExclusive(e.point + (l.point - e.point) / 2.0f)) return false;
    enter = e.point;
    leave = l.point;
    return true;
}

bool AABB::segmentCollides(const vec3f& from, const vec3f& to, float& t) const {
    vec3f enter, leave;
    vec3f move = to - from;
    if (!lineCollides(from, move, enter, leave)) return false;
    vec3f mid = enter + (leave - enter) / 2.0f;
    float moveSqr = move.sqrLength();
    bool fromInside = containsPointExclusive(from);
    if (containsPointExclusive(to) && !fromInside) {
        t = (enter - from).sqrLength() / moveSqr;
        return true;
    }
    if (fromInside) {
        t = -((from - enter).sqrLength() / moveSqr);
        return true;
    }
    float midSqr = (mid - from).sqrLength();
    t = midSqr / moveSqr;
    return moveSqr >= midSqr;
}

bool AABB::segmentLeaves(const vec3f& from, const vec3f& to, float& t) const {
    if (containsPoint(to) || !containsPoint(from)) return false;
    float best = 2.0f;
    for (int i = 0; i < 6; ++i) {
        float faceT = 0.0f;
        if (segmentLeavesHalfSpace(facePoint(i), faceNormals[i], from, to, faceT) && faceT < best)
            best = faceT;
    }
    t = best;
    return t >= 0.0f && t <= 1.0f;
}

void AABB::slideOutside(const vec3f& from, vec3f& to) const {
    vec3f back = from - to;
    float best = 2000.0f;
    int face = -1;
    for (int i = 0; i < 6; ++i) {
        float t = 0.0f;
        if (rayLeavesHalfSpace(facePoint(i), faceNormals[i], to, back, t) && t < best) {
            best = t;
            face = i;
        }
    }
    if (face < 0) return;
    float t;
    if (!segmentCollides(from, to, t)) return;
    const vec3f& normal = faceNormals[face];
    to -= normal * distanceAlongNormal(normal, to - facePoint(face));
}
