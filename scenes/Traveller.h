#pragma once

#include <fstream>
#include <string>

#include "CamPoint.h"
#include "World.h"
#include "vec3f.h"

// Plays a camera travel script: the eye path (where the camera is), the target path (where it
// looks) and the up path (how far the picture is rolled about the line of sight), each advanced
// every frame along its points at the pace of its speed keys, and places the view of a World.
//
// A script is a little-endian binary file: a 48-byte header of counts, then the eye, target and
// up points and the eye, target and up speed keys. A script that cannot be opened, ends early, or
// holds a count, kind or index that would lead outside its tables is refused as a whole with one
// line naming the file; the traveller then moves nothing until a good script is loaded.
class Traveller {
public:
    // Up point kinds and up speed key kinds.
    enum UpKind { RollStep = 0, Roll = 1, UpLoopEnd = 2 };

    World* world = nullptr;
    CamPoint eyePath, targetPath, upPath;
    float roll = 0;
    float rollBase = 0;
    void (Traveller::*upOps[3])() = {};
    float (Traveller::*upSpeedOps[3])() = {};
    float lastDt = 0;
    float lastDirX = 0, lastDirY = 0;
    std::ifstream file;
    // Why the last script was refused, one line naming the file; empty after a good load.
    std::string lastError;
    // A script is loaded and playing.
    bool loaded = false;

    Traveller();

    // Reads the script and sets the starting state. 1 when the script was loaded, 0 when it was
    // refused (the reason is in lastError and on standard error).
    int init(const char* path);
    void setWorld(World* w) { world = w; }
    void update(float dt);
    // Sets the world's view from the eye, the target and the rolled up vector.
    void placeCamera();

    float getCamPosX() const { return eyePath.currentPos.x; }
    float getCamPosY() const { return eyePath.currentPos.y; }
    float getCamPosZ() const { return eyePath.currentPos.z; }

    // Turns v in place about the axis by the angle in degrees.
    void rotateUp(float angle, vec3f* axis, vec3f* v);

    void resetUp();
    void rotateUp();
    void loopEndUp();
    float resetUpVit();
    float linearUpVit();
    float loopEndUpVit();

private:
    void runUpOps();
    float upSpeed();
    static void advance(CamPoint& path);
};
