#pragma once

#include "ObjectApp.h"
#include "vec2f.h"

// Drives one placed object over the plane from the direction controls, at a fixed speed,
// inside the rectangle x -9 to 9, y -14 to 14.
class Bike {
public:
    // Not owned; set by the owner. Without one, update only reads the controls.
    ObjectApp* object = nullptr;
    // The last direction input.
    vec2f direction = vec2f(0.0f, 1.0f);
    // The speed of the last update.
    float speed = 0.0f;
    // Units per second.
    float baseSpeed = 10.4f;

    Bike() = default;

    // Reads the pad as last polled (inputManager), then moves the object.
    void update(float dt);
};
