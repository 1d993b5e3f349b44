/*
 * Starts a camera travel along a path, then each frame advances it, places the camera and records
 * the eye position.
 */
#include "Camera.h"

bool Camera::travel(const char* path) {
    if (!traveller.init(path)) {
        travelling = false;
        return false;
    }
    traveller.setWorld(world);
    travelling = true;
    return true;
}

void Camera::update(float dt) {
    if (!travelling) return;
    traveller.update(dt);
    traveller.placeCamera();
    lastPosition.currentPos = traveller.eyePath.currentPos;
}
