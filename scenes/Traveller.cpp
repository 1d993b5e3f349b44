/*
 * Loads a binary camera script into three paths (eye, target and up) and plays it back. init reads
 * a little-endian header of counts and then each path's points and speed keys. It checks that
 * every kind and every loop-end jump is usable, and only then replaces the current paths and
 * rewinds them. Each frame, update advances the clocks, moves eye and target through CamPoint's
 * shared operations, and moves the up path through this class's own tables of roll and speed
 * operations. placeCamera then turns the three paths into a lookAt, turned by the accumulated
 * roll.
 */
#include "Traveller.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "Matrix.h"

namespace {

// The largest script: the header, then every path full with its longest records.
constexpr size_t maxScriptBytes = 48 + 2 * CamPoint::capacity * (4 + 28) + CamPoint::capacity * 12 +
                                  2 * CamPoint::capacity * 20 + CamPoint::capacity * 12;

// A byte buffer read front to back; `at` is the read position and should only move after has() has
// confirmed the bytes are there.
class ScriptBytes {
public:
    std::vector<unsigned char> bytes;
    size_t at = 0;

    // Counts the bytes left, which stays correct as long as `at` never passes the end.
    bool has(size_t n) const { return bytes.size() - at >= n; }
    int32_t readInt() {
        // Assembled low byte first, so scripts are little-endian on any host; memcpy then takes
        // the bits as signed without an overflowing conversion.
        uint32_t v = uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
                     uint32_t(bytes[at + 3]) << 24;
        at += 4;
        int32_t i;
        std::memcpy(&i, &v, 4);
        return i;
    }
    float readFloat() {
        // The float's bits are the same four bytes, copied over unchanged.
        int32_t i = readInt();
        float f;
        std::memcpy(&f, &i, 4);
        return f;
    }
};

// A jump index is stored as a float and used truncated.
bool indexInRange(float v, int count) {
    // Truncation toward zero maps anything in (-1, count) onto 0..count-1; for example, with count
    // 3, -0.5 → 0 and 2.9 → 2. NaN fails both tests.
    return v > -1.0f && v < static_cast<float>(count);
}

// Reads one section of records into `count` entries. Returns an empty string or the problem.
class SectionReader {
public:
    // Shares the caller's buffer, so each section continues where the previous one stopped.
    ScriptBytes& in;

    std::string shortFile(const char* section) const {
        return std::string("it ends inside the ") + section + " (" + std::to_string(in.bytes.size()) +
               " bytes)";
    }

    // Eye and target points: kind, then as many floats as the kind carries.
    std::string points(CamPoint& p, const char* section) {
        for (int i = 0; i < p.pointCount; ++i) {
            if (!in.has(4)) return shortFile(section);
            int kind = in.readInt();
            p.pointTypes[i] = kind;
            int floats = 0;
            // Jump, Straight and Cubic carry 3 floats, Arc 7 and LoopEnd 2. Any other kind reads
            // none here and is rejected later by checkPoints, so reading goes on past it.
            if (kind == CamPoint::Jump || kind == CamPoint::Straight || kind == CamPoint::Cubic)
                floats = 3;
            else if (kind == CamPoint::Arc)
                floats = 7;
            else if (kind == CamPoint::LoopEnd)
                floats = 2;
            // All of a record's floats are checked before any is read, so a record that runs past
            // the end is reported without reading any of it.
            if (!in.has(4 * size_t(floats))) return shortFile(section);
            for (int f = 0; f < floats; ++f)
                p.pathPoints[i][f] = in.readFloat();
        }
        return "";
    }
    // Up points: kind and two floats.
    std::string upPoints(CamPoint& p, const char* section) {
        for (int i = 0; i < p.pointCount; ++i) {
            if (!in.has(12)) return shortFile(section);
            p.pointTypes[i] = in.readInt();
            p.pathPoints[i][0] = in.readFloat();
            p.pathPoints[i][1] = in.readFloat();
        }
        return "";
    }
    // Speed keys: kind, then time and value, and for a loop end of the eye or target path also
    // the rewind time and the repeat count.
    std::string keys(CamPoint& p, const char* section, bool fullLoopEnds) {
        for (int k = 0; k < p.speedKeyCount; ++k) {
            if (!in.has(4)) return shortFile(section);
            int kind = in.readInt();
            p.speedTypes[k] = kind;
            // Only eye and target loop ends store a rewind time and repeat count in the file (4
            // floats); up loop ends get theirs in init.
            int floats = fullLoopEnds && kind == CamPoint::LoopEndSpeed ? 4 : 2;
            if (!in.has(4 * size_t(floats))) return shortFile(section);
            for (int f = 0; f < floats; ++f)
                p.speedKeys[k][f] = in.readFloat();
        }
        return "";
    }
};

// A jump index as the file wrote it.
std::string number(float v) {
    char text[32];
    // %g shows the fractional value the file held rather than the truncated index.
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Why point i of an eye or target path cannot be the present point, or "".
std::string pointCannotStart(const CamPoint& p, int i) {
    // The same rules cover a point reached in order and a point reached by a jump.
    if (p.pointTypes[i] == CamPoint::LoopEnd) return "is a loop end itself";
    // A cubic uses the two points before it and one after; the room after it is checked against
    // capacity, not against the point count.
    if (p.pointTypes[i] == CamPoint::Cubic && i < 2)
        return "is a cubic curve with fewer than two points before it";
    if (p.pointTypes[i] == CamPoint::Cubic && i + 1 >= CamPoint::capacity)
        return "is a cubic curve with no room for a point after it";
    return "";
}

std::string checkPoints(const CamPoint& p, const std::string& name) {
    for (int i = 0; i < p.pointCount; ++i) {
        int kind = p.pointTypes[i];
        std::string where = name + " point " + std::to_string(i);
        // Kinds run from 0 to LoopEnd; the first point outside that range ends the check.
        if (kind < 0 || kind > CamPoint::LoopEnd)
            return where + " has kind " + std::to_string(kind) + " (kinds are 0 to 4)";
        if (kind == CamPoint::Cubic) {
            std::string why = pointCannotStart(p, i);
            if (!why.empty()) return where + " " + why;
        }
        if (kind != CamPoint::LoopEnd) continue;
        // A loop end keeps its jump index in the X slot.
        float jump = p.pathPoints[i][CamPoint::X];
        if (!indexInRange(jump, p.pointCount))
            return where + " is a loop end that jumps to point " + number(jump) + ", outside 0 to " +
                   std::to_string(p.pointCount - 1);
        // Once the index is in range, truncating it names the point the jump lands on, and that
        // point must pass the same start rules.
        int target = static_cast<int>(jump);
        std::string why = pointCannotStart(p, target);
        if (!why.empty())
            return where + " is a loop end that jumps to point " + std::to_string(target) + ", which " + why;
    }
    return "";
}

std::string checkUpPoints(const CamPoint& p, const std::string& name) {
    for (int i = 0; i < p.pointCount; ++i) {
        int kind = p.pointTypes[i];
        std::string where = name + " point " + std::to_string(i);
        if (kind < 0 || kind > Traveller::UpLoopEnd)
            return where + " has kind " + std::to_string(kind) + " (kinds are 0 to 2)";
        if (kind != Traveller::UpLoopEnd) continue;
        float jump = p.pathPoints[i][0];
        if (!indexInRange(jump, p.pointCount))
            return where + " is a loop end that jumps to point " + number(jump) + ", outside 0 to " +
                   std::to_string(p.pointCount - 1);
        int target = static_cast<int>(jump);
        // Up loop ends may not jump onto another loop end; any roll kind can be landed on.
        if (p.pointTypes[target] == Traveller::UpLoopEnd)
            return where + " is a loop end that jumps to point " + std::to_string(target) +
                   ", which is a loop end itself";
    }
    return "";
}

// Why key k cannot be the present key, or "". `loopEndKind` is the kind of a loop-end key.
std::string keyCannotStart(const CamPoint& p, int k, int loopEndKind) {
    int kind = p.speedTypes[k];
    if (kind == loopEndKind) return "is a loop end itself";
    // For eye and target, Linear, Cosine and CubicSpeed keys blend from the key before them; on
    // the up path only Roll does.
    bool reachesBack =
        loopEndKind == CamPoint::LoopEndSpeed
            ? kind == CamPoint::Linear || kind == CamPoint::Cosine || kind == CamPoint::CubicSpeed
            : kind == Traveller::Roll;
    if (reachesBack && k < 1) return "blends from a key before it but is the first key";
    if (loopEndKind == CamPoint::LoopEndSpeed && kind == CamPoint::CubicSpeed) {
        // A cubic key needs two keys before it and one after it within the key count.
        if (k < 2) return "is cubic with fewer than two keys before it";
        if (k + 1 >= p.speedKeyCount) return "is cubic with no key after it";
    }
    return "";
}

std::string checkKeys(const CamPoint& p, const std::string& name, int loopEndKind) {
    for (int k = 0; k < p.speedKeyCount; ++k) {
        int kind = p.speedTypes[k];
        std::string where = name + " speed key " + std::to_string(k);
        if (kind < 0 || kind > loopEndKind)
            return where + " has kind " + std::to_string(kind) + " (kinds are 0 to " +
                   std::to_string(loopEndKind) + ")";
        // Key 0 is only ever reached by a jump: it is checked as a jump target.
        if (k > 0 && kind != loopEndKind) {
            std::string why = keyCannotStart(p, k, loopEndKind);
            if (!why.empty()) return where + " " + why;
        }
        if (kind != loopEndKind) continue;
        // A speed loop end keeps its jump index in the Value slot.
        float jump = p.speedKeys[k][CamPoint::Value];
        if (!indexInRange(jump, p.speedKeyCount))
            return where + " is a loop end that jumps to key " + number(jump) + ", outside 0 to " +
                   std::to_string(p.speedKeyCount - 1);
        int target = static_cast<int>(jump);
        std::string why = keyCannotStart(p, target, loopEndKind);
        if (!why.empty())
            return where + " is a loop end that jumps to key " + std::to_string(target) + ", which " + why;
    }
    return "";
}

std::string checkCount(const char* what, int count) {
    // Each count must lie in 0..capacity before any record is read with it.
    if (count >= 0 && count <= CamPoint::capacity) return "";
    return std::string("its ") + what + " count " + std::to_string(count) + " is outside 0 to " +
           std::to_string(CamPoint::capacity);
}

} // namespace

Traveller::Traveller() {
    // Operation tables indexed by up kind: one for moving along the up points and one for their
    // speed keys. runUpOps and upSpeed dispatch through them.
    upOps[RollStep] = &Traveller::resetUp;
    // The cast picks the rotateUp that takes no arguments, since another rotateUp takes an angle,
    // an axis and a vector.
    upOps[Roll] = static_cast<void (Traveller::*)()>(&Traveller::rotateUp);
    upOps[UpLoopEnd] = &Traveller::loopEndUp;
    upSpeedOps[RollStep] = &Traveller::resetUpVit;
    upSpeedOps[Roll] = &Traveller::linearUpVit;
    upSpeedOps[UpLoopEnd] = &Traveller::loopEndUpVit;
    CamPoint::init();
}

int Traveller::init(const char* path) {
    const std::string name = path ? path : "";
    loaded = false;
    lastError.clear();

    ScriptBytes in;
    // `file` is a member reused across calls; clear() resets its state after a failed open or a
    // read that hit the end, so the next init can use it again.
    file.open(name, std::ios::binary);
    if (!file) {
        file.clear();
        lastError = "it cannot be opened";
    } else {
        // Bytes after the last section are ignored, so nothing past the largest script is read.
        in.bytes.resize(maxScriptBytes);
        file.read(reinterpret_cast<char*>(in.bytes.data()), std::streamsize(maxScriptBytes));
        // gcount gives the bytes actually read, so a short file shrinks the buffer to its real
        // size, and every has() check sees that size.
        in.bytes.resize(size_t(file.gcount()));
        file.close();
        file.clear();
    }

    // Fields a record does not carry keep what they held.
    CamPoint eye = eyePath, target = targetPath, up = upPath;
    // Parsing works on copies, so a script that fails anywhere leaves the playing paths untouched.
    if (lastError.empty() && !in.has(48))
        lastError = "it ends inside its 48-byte header (" + std::to_string(in.bytes.size()) + " bytes)";
    if (lastError.empty()) {
        // Twelve 32-bit values make up the 48-byte header: the three point counts, the three
        // speed-key counts, then two reserved words per path.
        eye.pointCount = in.readInt();
        target.pointCount = in.readInt();
        up.pointCount = in.readInt();
        eye.speedKeyCount = in.readInt();
        target.speedKeyCount = in.readInt();
        up.speedKeyCount = in.readInt();
        eye.reserved1 = in.readInt();
        target.reserved1 = in.readInt();
        up.reserved1 = in.readInt();
        eye.reserved2 = in.readInt();
        target.reserved2 = in.readInt();
        up.reserved2 = in.readInt();
        const std::pair<const char*, int> counts[] = {{"eye point", eye.pointCount},
                                                      {"target point", target.pointCount},
                                                      {"up point", up.pointCount},
                                                      {"eye speed key", eye.speedKeyCount},
                                                      {"target speed key", target.speedKeyCount},
                                                      {"up speed key", up.speedKeyCount}};
        // The first count out of range is kept; later checks run only while lastError is still
        // empty.
        for (const auto& [what, count] : counts)
            if (lastError.empty()) lastError = checkCount(what, count);
    }
    if (lastError.empty()) {
        // Sections come in a fixed order: eye, target and up points, then eye, target and up keys.
        // The first problem stops the rest, and the kind and jump checks run only on a fully read
        // file.
        SectionReader r{in};
        std::string problem = r.points(eye, "eye points");
        if (problem.empty()) problem = r.points(target, "target points");
        if (problem.empty()) problem = r.upPoints(up, "up points");
        if (problem.empty()) problem = r.keys(eye, "eye speed keys", true);
        if (problem.empty()) problem = r.keys(target, "target speed keys", true);
        if (problem.empty()) problem = r.keys(up, "up speed keys", false);
        if (problem.empty()) problem = checkPoints(eye, "eye");
        if (problem.empty()) problem = checkPoints(target, "target");
        if (problem.empty()) problem = checkUpPoints(up, "up");
        if (problem.empty()) problem = checkKeys(eye, "eye", CamPoint::LoopEndSpeed);
        if (problem.empty()) problem = checkKeys(target, "target", CamPoint::LoopEndSpeed);
        if (problem.empty()) problem = checkKeys(up, "up", UpLoopEnd);
        lastError = problem;
    }
    if (!lastError.empty()) {
        // Prefixed with the path so the single line on standard error names the file; returning 0
        // leaves the playing paths unchanged.
        lastError = name + ": camera script: " + lastError;
        std::fprintf(stderr, "%s\n", lastError.c_str());
        return 0;
    }

    // The file gives an up loop-end key only a time and a jump index: it loops for ever, and the
    // clock goes back to where the stretch leading to the key jumped to begins.
    for (int k = 0; k < up.speedKeyCount; ++k) {
        if (up.speedTypes[k] != UpLoopEnd) continue;
        // j is in range after checkKeys. The rewind time is the time of key j - 1, or of key 0
        // when j is 0; for example, a loop end jumping to key 3 sets the clock back to key 2's
        // time.
        int j = static_cast<int>(up.speedKeys[k][CamPoint::Value]);
        up.speedKeys[k][CamPoint::RewindTime] = up.speedKeys[j > 0 ? j - 1 : j][CamPoint::Time];
        // -1 is the repeat value that loopEndUpVit treats as looping for ever.
        up.speedKeys[k][CamPoint::Repeat] = -1;
    }

    eyePath = eye;
    targetPath = target;
    upPath = up;
    // Fixed start positions: eye at (6, 6, 0), target at (0, 0, -4), and up along +z.
    eyePath.currentPos = eyePath.startPos = vec3f(6, 6, 0);
    targetPath.currentPos = targetPath.startPos = vec3f(0, 0, -4);
    upPath.currentPos = vec3f(0, 0, 1);
    for (CamPoint* p : {&eyePath, &targetPath, &upPath}) {
        // Play starts at point 1 and key 1 with the clock at 0, which is why checkKeys checks key
        // 0 only as a jump target.
        p->pointIndex = 1;
        p->speedClock = 0;
        p->speedIndex = 1;
    }
    // Roll and its accumulated base start at 0. Only eye and target get runPrepare, because the up
    // path runs on this class's own operations.
    upPath.travelled = 0;
    roll = rollBase = 0;
    loaded = true;
    CamPoint::runPrepare(eyePath);
    CamPoint::runPrepare(targetPath);
    return 1;
}

void Traveller::advance(CamPoint& p) {
    // A path whose point or key index has left its table has ended and stays where it is.
    if (p.pointIndex < 0 || p.pointIndex >= p.pointCount || p.speedIndex < 0 ||
        p.speedIndex >= p.speedKeyCount)
        return;
    // Sampled before the move, because the operations may jump the key index and rewind the clock.
    bool keyPassed = p.speedKeys[p.speedIndex][CamPoint::Time] < p.speedClock;
    // Each frame gets a fresh budget of maxPointsPerFrame for chains of points passed in one step.
    p.pointsLeft = CamPoint::maxPointsPerFrame;
    CamPoint::runOps(p);
    // At most one key per frame, after the frame's move.
    if (keyPassed) p.speedIndex += 1;
}

void Traveller::update(float dt) {
    if (!loaded) return;
    lastDt = dt;
    // CamPoint's operations read the frame time from this shared static, so it has to be set
    // before any path is advanced.
    CamPoint::dt = dt;
    eyePath.speedClock += dt;
    targetPath.speedClock += dt;
    upPath.speedClock += dt;

    const vec3f& eye = eyePath.currentPos;
    const vec3f& target = targetPath.currentPos;
    // The horizontal direction is saved only when target and eye differ on both x and y; the up
    // vector falls back to it when they line up along z.
    if (target.x != eye.x && target.y != eye.y) {
        lastDirX = target.x - eye.x;
        lastDirY = target.y - eye.y;
    }

    advance(eyePath);
    advance(targetPath);
    // The up path repeats advance's steps but dispatches through runUpOps.
    if (upPath.pointIndex >= 0 && upPath.pointIndex < upPath.pointCount && upPath.speedIndex >= 0 &&
        upPath.speedIndex < upPath.speedKeyCount) {
        bool keyPassed = upPath.speedKeys[upPath.speedIndex][CamPoint::Time] < upPath.speedClock;
        upPath.pointsLeft = CamPoint::maxPointsPerFrame;
        runUpOps();
        if (keyPassed) upPath.speedIndex += 1;
    }

    // Looking straight along z, the last horizontal direction keeps the picture's top steady.
    if (target.x == eye.x && target.y == eye.y)
        upPath.currentPos = vec3f(lastDirX, lastDirY, 0);
    else if (upPath.pointIndex >= 1 && upPath.pointIndex <= CamPoint::capacity)
        upPath.currentPos = vec3f(0, 0, upPath.pathPoints[upPath.pointIndex - 1][0]);
}

void Traveller::placeCamera() {
    // Does nothing without a world or before a successful init.
    if (!world || !loaded) return;
    const vec3f& eye = eyePath.currentPos;
    const vec3f& target = targetPath.currentPos;
    vec3f d = target - eye;
    d.normalize();
    // The up hint is made perpendicular to the view: s = d × up is the side, u = s × d is the true
    // up, and then u is turned about d by the current roll.
    vec3f s = vec3f::crossProduct(d, upPath.currentPos);
    vec3f u = vec3f::crossProduct(s, d);
    rotateUp(roll, &d, &u);
    world->lookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, u.x, u.y, u.z);
}

void Traveller::rotateUp(float angle, vec3f* axis, vec3f* v) {
    float m[16];
    identity(m);
    // Builds a rotation about the axis and applies it to v in place; the axis itself is only read.
    rotatefDegres(m, angle, axis->x, axis->y, axis->z);
    mulVectorMatrix(&v->x, &v->y, &v->z, m);
}

void Traveller::runUpOps() {
    if (upPath.pointIndex < 0 || upPath.pointIndex >= upPath.pointCount) return;
    int kind = upPath.pointTypes[upPath.pointIndex];
    // Only kinds 0 to 2 have operations; any other kind, or an ended path, does nothing.
    if (kind < 0 || kind >= 3) return;
    // Taken out of the table first: GCC's bounds checker misreads a call straight from the array.
    void (Traveller::*op)() = upOps[kind];
    (this->*op)();
}

float Traveller::upSpeed() {
    if (upPath.speedIndex < 0 || upPath.speedIndex >= upPath.speedKeyCount) return 0;
    int kind = upPath.speedTypes[upPath.speedIndex];
    // An ended key list or an unknown kind gives speed 0, which holds the roll still while
    // travelled stays within the angle.
    if (kind < 0 || kind >= 3) return 0;
    float (Traveller::*op)() = upSpeedOps[kind];
    return (this->*op)();
}

void Traveller::resetUp() {
    // A roll step adds its angle to the base at once. For example, base 30 and angle 15 give roll
    // 45, which becomes the base for the next point.
    float angle = upPath.pathPoints[upPath.pointIndex][1];
    roll = angle + rollBase;
    rollBase = roll;
    upPath.pointIndex += 1;
    upPath.travelled = 0;
}

void Traveller::rotateUp() {
    float angle = upPath.pathPoints[upPath.pointIndex][1];
    // The speed comes from the current up key; upSpeed may itself pass a loop-end key and rewind
    // the clock.
    float step = lastDt * upSpeed();
    upPath.travelled += step;
    // Once the travelled amount passes the point's angle, resetUp sets the roll to base + angle,
    // so the excess does not carry over.
    if (upPath.travelled > angle) {
        resetUp();
        // A roll that takes no time passes straight on; the budget ends such a chain for the frame.
        if (upPath.pointIndex < upPath.pointCount && --upPath.pointsLeft > 0) runUpOps();
        return;
    }
    // In between, the roll grows by the amount travelled. With base 45, angle 90 and 30 travelled,
    // roll is 45 + 90 × (30 / 90) = 75.
    roll = rollBase + angle * (upPath.travelled / angle);
}

void Traveller::loopEndUp() {
    float* q = upPath.pathPoints[upPath.pointIndex];
    int target = static_cast<int>(q[0]);
    float repeat = q[1];
    // Repeat -1 loops for ever. A repeat of 1 or less passes on to the next point, wrapping to the
    // target if the loop end was the last point. A larger repeat jumps back and spends one repeat
    // from the stored point, so the count stays used up until the script is loaded again.
    if (repeat == -1) {
        upPath.pointIndex = target;
    } else if (repeat <= 1) {
        upPath.pointIndex += 1;
        if (upPath.pointIndex >= upPath.pointCount) upPath.pointIndex = target;
    } else {
        q[1] = repeat - 1;
        upPath.pointIndex = target;
    }
    // The point landed on runs in the same frame, so a loop end takes no frame of its own.
    runUpOps();
}

float Traveller::resetUpVit() {
    return CamPoint::resetVit(upPath);
}

float Traveller::linearUpVit() {
    return CamPoint::linearVit(upPath);
}

float Traveller::loopEndUpVit() {
    float* key = upPath.speedKeys[upPath.speedIndex];
    // Follows the same rules as loopEndUp, but for keys, and each jump back also sets the up clock
    // to the rewind time init computed, so the keys after the target fall due again.
    int target = static_cast<int>(key[CamPoint::Value]);
    float repeat = key[CamPoint::Repeat];
    if (repeat == -1) {
        upPath.speedClock = key[CamPoint::RewindTime];
        upPath.speedIndex = target;
    } else if (repeat <= 1) {
        upPath.speedIndex += 1;
    } else {
        key[CamPoint::Repeat] = repeat - 1;
        upPath.speedClock = key[CamPoint::RewindTime];
        upPath.speedIndex = target;
    }
    // The speed is then read from the key landed on.
    return upSpeed();
}
