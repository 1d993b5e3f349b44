#include "Bike.h"

#include "InputManager.h"

void Bike::update(float dt) {
    const vec2f& stick = inputManager.leftStick();
    // Only a positive deflection selects the stick: with the keyboard, where stick and pad
    // carry the same values, a diagonal with Right or Up is taken at full length and only
    // Left with Down is shortened.
    if (stick.x >= 0.2f || stick.y >= 0.2f) {
        direction = stick;
    } else {
        const vec2f& pad = inputManager.dPad();
        const bool acrossX = pad.x > 0.5f || pad.x < -0.5f;
        const bool acrossY = pad.y > 0.5f || pad.y < -0.5f;
        if (acrossX && acrossY)
            direction = vec2f(0.707f * pad.x, 0.707f * pad.y);
        else
            direction = pad;
    }
    speed = baseSpeed;
    if (!object) return;

    float& x = object->x();
    float& y = object->y();
    x += speed * dt * direction.x;
    y += dt * speed * direction.y;
    if (x < -9.0f)
        x = -9.0f;
    else if (x > 9.0f)
        x = 9.0f;
    if (y < -14.0f)
        y = -14.0f;
    else if (y > 14.0f)
        y = 14.0f;
}
