/*
 * Moves one camera path point by point at the pace of its speed keys. init must fill the three
 * function tables first: until then the tables are null and every call finds nothing to run. Each
 * frame, runOps runs the present point's move with the shared dt times speed(). When a move runs
 * past its segment length, moveOn enters the next point through runPrepare, which measures the new
 * segment from currentPos and records startPos. Loop ends, in points and in keys alike, jump back
 * and count down their repeat fields in place.
 */
#include "CamPoint.h"

#include <cmath>

#include "Matrix.h"

CamPoint::Op CamPoint::ops[4] = {};
CamPoint::Op CamPoint::prepare[5] = {};
CamPoint::SpeedOp CamPoint::opsVit[5] = {};
float CamPoint::dt = 0;

void CamPoint::init() {
    ops[Jump] = reset;
    ops[Straight] = translate;
    ops[Arc] = rotate;
    ops[Cubic] = cubic;
    prepare[Jump] = reset;
    prepare[Straight] = prepareTranslate;
    prepare[Arc] = prepareRotate;
    prepare[Cubic] = prepareTranslate;
    prepare[LoopEnd] = loopEnd;
    opsVit[Step] = resetVit;
    opsVit[Linear] = linearVit;
    opsVit[Cosine] = cosVit;
    opsVit[CubicSpeed] = cubicVit;
    opsVit[LoopEndSpeed] = loopEndVit;
}

void CamPoint::runOps(CamPoint& p) {
    // An index past the last point does nothing, so a finished path stays where it stopped.
    if (p.pointIndex < 0 || p.pointIndex >= p.pointCount) return;
    int kind = p.pointTypes[p.pointIndex];
    // A loop end (kind 4) has no per-frame move: it acts only when entered, through prepare.
    if (kind >= 0 && kind < 4 && ops[kind]) ops[kind](p);
}

void CamPoint::runPrepare(CamPoint& p) {
    if (p.pointIndex < 0 || p.pointIndex >= p.pointCount) return;
    int kind = p.pointTypes[p.pointIndex];
    if (kind >= 0 && kind < 5 && prepare[kind]) prepare[kind](p);
}

float CamPoint::speed(CamPoint& p) {
    // Past the last key the speed is 0, so every move stands still.
    if (p.speedIndex < 0 || p.speedIndex >= p.speedKeyCount) return 0;
    int kind = p.speedTypes[p.speedIndex];
    if (kind < 0 || kind >= 5 || !opsVit[kind]) return 0;
    return opsVit[kind](p);
}

void CamPoint::reset(CamPoint& p) {
    p.currentPos = p.point(p.pointIndex);
}

void CamPoint::prepareTranslate(CamPoint& p) {
    vec3f d = p.point(p.pointIndex) - p.currentPos;
    // A straight or cubic segment is measured as the straight distance from the present position
    // to the point.
    p.segmentLength = std::sqrt(d.sqrLength());
    p.travelled = 0;
    p.startPos = p.currentPos;
}

void CamPoint::prepareRotate(CamPoint& p) {
    // With the point 2 units away and an angle of 90, the length is 2 × 6.283185 × 0.25 ≈ 3.14.
    vec3f d = p.point(p.pointIndex) - p.currentPos;
    // The arc about the point through the present position.
    p.segmentLength = std::sqrt(d.sqrLength()) * 6.283185f * (p.pathPoints[p.pointIndex][Angle] / 360.0f);
    p.travelled = 0;
    p.startPos = p.currentPos;
}

void CamPoint::moveOn(CamPoint& p) {
    if (p.pointIndex >= p.pointCount) return;
    runPrepare(p);
    // The next point starts with this frame's whole step again, so a move that takes no time
    // passes straight on; the budget ends such a chain for the frame.
    if (--p.pointsLeft > 0) runOps(p);
}

void CamPoint::translate(CamPoint& p) {
    float step = dt * speed(p);
    p.travelled += step;
    if (p.travelled > p.segmentLength) {
        // The path is snapped exactly onto the point it reached; the overshoot is dropped, not
        // carried into the next segment.
        reset(p);
        p.pointIndex += 1;
        moveOn(p);
        return;
    }
    float f = p.travelled / p.segmentLength;
    p.currentPos = p.startPos + (p.point(p.pointIndex) - p.startPos) * f;
}

void CamPoint::rotate(CamPoint& p) {
    float step = dt * speed(p);
    p.travelled += step;
    if (p.travelled > p.segmentLength) {
        // An arc ends where its turn ends, not on its centre.
        p.pointIndex += 1;
        moveOn(p);
        return;
    }
    const float* q = p.pathPoints[p.pointIndex];
    float f = p.travelled / p.segmentLength;
    float m[16];
    identity(m);
    // Only the fraction f of the point's angle is applied: an angle of 90 at f 0.5 turns 45
    // degrees about the axis, around the point as centre.
    rotatefDegres(m, q[Angle] * f, q[AxisX], q[AxisY], q[AxisZ]);
    vec3f centre = p.point(p.pointIndex);
    p.currentPos = p.startPos - centre;
    mulVectorMatrix(&p.currentPos.x, &p.currentPos.y, &p.currentPos.z, m);
    p.currentPos += centre;
}

float CamPoint::cubicValue(float y0, float y1, float y2, float y3, float f) {
    // At f = 0 the value is a3 = y1. At f = 1 it is a0 + (y0 - y1 - a0) + (y2 - y0) + y1 = y2.
    float a0 = y3 - y2 - y0 + y1;
    float a1 = y0 - y1 - a0;
    float a2 = y2 - y0;
    float a3 = y1;
    float f2 = f * f;
    return a0 * f * f2 + a1 * f2 + a2 * f + a3;
}

void CamPoint::cubic(CamPoint& p) {
    float step = dt * speed(p);
    p.travelled += step;
    if (p.travelled > p.segmentLength) {
        reset(p);
        p.pointIndex += 1;
        moveOn(p);
        return;
    }
    float f = p.travelled / p.segmentLength;
    int i = p.pointIndex;
    // This reads the points i - 2 and i + 1, so a cubic point needs two points before it and one
    // after it.
    vec3f y0 = p.point(i - 2), y2 = p.point(i), y3 = p.point(i + 1);
    const vec3f& y1 = p.startPos;
    p.currentPos = vec3f(cubicValue(y0.x, y1.x, y2.x, y3.x, f), cubicValue(y0.y, y1.y, y2.y, y3.y, f),
                         cubicValue(y0.z, y1.z, y2.z, y3.z, f));
}

void CamPoint::loopEnd(CamPoint& p) {
    float* q = p.pathPoints[p.pointIndex];
    int target = static_cast<int>(q[X]);
    float repeat = q[Y];
    // A repeat of -1 jumps back every time. Any other count is used up in the path data itself.
    if (repeat == -1) {
        p.pointIndex = target;
    } else if (repeat <= 1) {
        p.pointIndex += 1;
        // A loop end at the end of the path keeps looping once its count is used up.
        if (p.pointIndex >= p.pointCount) p.pointIndex = target;
    } else {
        // The stored count is changed in the table. A count of 3 jumps back twice (3 to 2, then 2
        // to 1) and passes on when it reads 1.
        q[Y] = repeat - 1;
        p.pointIndex = target;
    }
    // The point jumped to is entered as usual, and it is measured from wherever the path stands
    // now.
    runPrepare(p);
}

float CamPoint::resetVit(CamPoint& p) {
    return p.speedKeys[p.speedIndex][Value];
}

namespace {
// How far the clock is from the previous key to the present one.
float keyFraction(const CamPoint& p) {
    const float* prev = p.speedKeys[p.speedIndex - 1];
    const float* key = p.speedKeys[p.speedIndex];
    // This needs a key before the present one. The fraction is 0 at the previous key's time and 1
    // at the present key's time.
    return (p.speedClock - prev[CamPoint::Time]) / (key[CamPoint::Time] - prev[CamPoint::Time]);
}
} // namespace

float CamPoint::linearVit(CamPoint& p) {
    float f = keyFraction(p);
    float v0 = p.speedKeys[p.speedIndex - 1][Value], v1 = p.speedKeys[p.speedIndex][Value];
    return v0 + (v1 - v0) * f;
}

float CamPoint::cosVit(CamPoint& p) {
    float f = keyFraction(p);
    // An ease in and out: g is 0 at f 0, 0.5 at f 0.5 and 1 at f 1.
    float g = (1.0f - std::cos(f * 3.1415925f)) / 2.0f;
    float v0 = p.speedKeys[p.speedIndex - 1][Value], v1 = p.speedKeys[p.speedIndex][Value];
    return v0 * (1.0f - g) + v1 * g;
}

float CamPoint::cubicVit(CamPoint& p) {
    int k = p.speedIndex;
    // Like the cubic move, this needs two keys before the present one and one after it.
    return cubicValue(p.speedKeys[k - 2][Value], p.speedKeys[k - 1][Value], p.speedKeys[k][Value],
                      p.speedKeys[k + 1][Value], keyFraction(p));
}

float CamPoint::loopEndVit(CamPoint& p) {
    float* key = p.speedKeys[p.speedIndex];
    int target = static_cast<int>(key[Value]);
    float repeat = key[Repeat];
    if (repeat == -1) {
        // The clock is wound back so that the fractions of the keys jumped to are measured against
        // their own times.
        p.speedClock = key[RewindTime];
        p.speedIndex = target;
    } else if (repeat <= 1) {
        p.speedIndex += 1;
    } else {
        key[Repeat] = repeat - 1;
        p.speedClock = key[RewindTime];
        p.speedIndex = target;
    }
    // The speed is taken from the key landed on, so a loop end never gives a speed of its own.
    return speed(p);
}
