#pragma once

#include "CamPoint.h"
#include "Traveller.h"
#include "World.h"

// A camera that plays a travel script into a view once told to travel, and otherwise leaves the
// view alone.
class Camera {
public:
    Traveller traveller;
    bool travelling = false;
    World* world = nullptr;
    // Only its currentPos is used: the camera position after the last update.
    CamPoint lastPosition;

    void setWorld(World* w) { world = w; }
    // Loads the script and starts playing it into the view set before. A script that is refused
    // (reason in traveller.lastError) stops the camera and leaves the view alone; returns whether
    // it plays.
    bool travel(const char* path);
    void update(float dt);

    float getPositionX() const { return lastPosition.currentPos.x; }
    float getPositionY() const { return lastPosition.currentPos.y; }
    float getPositionZ() const { return lastPosition.currentPos.z; }
};
