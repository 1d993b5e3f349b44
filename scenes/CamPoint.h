#pragma once

#include "vec3f.h"

// One path of a camera travel script: its points (each a kind of move), its speed keys (the pace
// along the path over time) and where the path stands now. The moves and speed functions are
// static and work on the path they are given, picked through the tables below by kind.
class CamPoint {
public:
    static constexpr int capacity = 15;
    // Point kinds of the eye and target paths.
    enum PointKind { Jump = 0, Straight = 1, Arc = 2, Cubic = 3, LoopEnd = 4 };
    // Speed key kinds of the eye and target paths.
    enum SpeedKind { Step = 0, Linear = 1, Cosine = 2, CubicSpeed = 3, LoopEndSpeed = 4 };
    // Fields of a point: x, y, z, angle, axisX, axisY, axisZ. A loop end keeps its jump index in
    // x and its repeat count in y.
    enum PointField { X = 0, Y = 1, Z = 2, Angle = 3, AxisX = 4, AxisY = 5, AxisZ = 6 };
    // Fields of a speed key. A loop-end key keeps its jump index in the value.
    enum KeyField { Time = 0, Value = 1, RewindTime = 2, Repeat = 3 };
    // A path that crosses this many points within one frame stops there until the next frame:
    // a loop of points that take no time at all would otherwise never end.
    static constexpr int maxPointsPerFrame = 4 * capacity;

    int pointCount = 0;
    float pathPoints[capacity][7] = {};
    int pointTypes[capacity] = {};
    vec3f currentPos;
    vec3f startPos;
    int pointIndex = 0;
    float speedKeys[capacity][4] = {};
    int speedKeyCount = 0;
    int speedTypes[capacity] = {};
    int speedIndex = 0;
    float segmentLength = 0;
    float travelled = 0;
    float speedClock = 0;
    int reserved1 = 0;
    int reserved2 = 0;
    // Points the path may still cross in this frame; set before each frame's move.
    int pointsLeft = maxPointsPerFrame;

    using Op = void (*)(CamPoint&);
    using SpeedOp = float (*)(CamPoint&);
    // The per-frame move of each point kind but the loop end: reset, translate, rotate, cubic.
    static Op ops[4];
    // What happens when a point becomes the present one: reset, prepareTranslate,
    // prepareRotate, prepareTranslate, loopEnd.
    static Op prepare[5];
    // The speed of each key kind: resetVit, linearVit, cosVit, cubicVit, loopEndVit.
    static SpeedOp opsVit[5];
    // The frame's time step, shared by every path.
    static float dt;

    // Fills the tables.
    static void init();

    static void reset(CamPoint& p);
    static void prepareTranslate(CamPoint& p);
    static void prepareRotate(CamPoint& p);
    static void translate(CamPoint& p);
    static void rotate(CamPoint& p);
    static void cubic(CamPoint& p);
    static void loopEnd(CamPoint& p);

    static float resetVit(CamPoint& p);
    static float linearVit(CamPoint& p);
    static float cosVit(CamPoint& p);
    static float cubicVit(CamPoint& p);
    static float loopEndVit(CamPoint& p);

    // The speed of the present key; 0 once the keys are used up.
    static float speed(CamPoint& p);
    // The per-frame move of the present point.
    static void runOps(CamPoint& p);
    // What entering the present point does.
    static void runPrepare(CamPoint& p);

    // The cubic through y0, y1, y2, y3 at f, going from y1 (f = 0) to y2 (f = 1).
    static float cubicValue(float y0, float y1, float y2, float y3, float f);
    vec3f point(int i) const { return vec3f(pathPoints[i][X], pathPoints[i][Y], pathPoints[i][Z]); }

private:
    // The end of a straight, arc or cubic move: on to the next point, if there is one.
    static void moveOn(CamPoint& p);
};
