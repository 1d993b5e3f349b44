// Seaweed sway: each axis of a seaweed's offset runs between -1 and 1 at its own speed and
// turns back at the ends.
#include "Kelmar.h"

void Kelmar::Seaweed::sway(float dt) {
    float* o[3] = {&offset.x, &offset.y, &offset.z};
    float* d[3] = {&direction.x, &direction.y, &direction.z};
    const float s[3] = {speed.x, speed.y, speed.z};
    for (int a = 0; a < 3; ++a) {
        *o[a] += *d[a] * dt * s[a];
        if (*o[a] >= 1) {
            *o[a] = 1;
            *d[a] = -1;
        } else if (*o[a] <= -1) {
            *o[a] = -1;
            *d[a] = 1;
        }
    }
}
