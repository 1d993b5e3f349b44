/*
 * Puts a room back to an empty state over the given bounds and scatters new seaweed in it.
 * roomDefault sets the bounds before it calls randomSeaweed, which takes its positions from right
 * and top. It clears the mechanism groups and resets the static orientations using the old counts,
 * and only then sets the counts to zero.
 */
#include "Kelmar.h"

#include <algorithm>
#include <ctime>

#include "Random.h"

void Kelmar::Room::roomDefault(float newLeft, float newRight, float newBottom, float newTop) {
    left = newLeft;
    right = newRight;
    bottom = newBottom;
    top = newTop;
    seed = 0;
    randomSeaweed();
    // These loops must run before the counts are zeroed below; after that they would cover no
    // records and leave old groups and orientations in place.
    for (uint32_t i = 0; i < leverCount; ++i) {
        levers[i].mechanism.objectGroups.clear();
        levers[i].mechanism.end = false;
    }
    for (uint32_t i = 0; i < mechanismCount; ++i) {
        mechanisms[i].objectGroups.clear();
    }
    for (uint32_t i = 0; i < staticObjectCount; ++i) {
        Quaternion identity(0, 0, 0, 1);
        identity.asUnary();
        staticObjects[i].orientation() = identity;
    }
    transitionDoor = nullptr;
    transitioning = false;
    entryTransition = true;
    transitionTime = 0;
    collectibleCount = 0;
    codeTreeNodeCount = 0;
    staticObjectCount = 0;
    doorCount = 0;
    leverCount = 0;
    triggerCount = 0;
    mechanismCount = 0;
    staticColliderCount = 0;
    toggleableColliderCount = 0;
    cameraPaths.clear();
    // The groups above pointed into these; nothing refers to them any more.
    childGroups.clear();
    codeTreeTargets.clear();
    codeTreeIds.clear();
}

void Kelmar::Room::randomSeaweed() {
    // Every run differs unless a fixed seed was given (replays): the same generator then draws
    // the same seaweed in every edition.
    Random random(seaweedSeed ? *seaweedSeed : static_cast<uint32_t>(std::time(nullptr)));
    // Positions are drawn modulo the truncated bounds; keep the divisor positive.
    const int spanX = std::max(1, static_cast<int>(right));
    const int spanY = std::max(1, static_cast<int>(top));
    // Seaweed comes in clusters of six that share one drawn position; when maxSeaweeds is not a
    // multiple of six, the last few entries are left as they were.
    for (unsigned c = 0; c < maxSeaweeds / 6; ++c) {
        int x = random.next() % spanX;
        // Keeps every cluster at x 3 or more; with right at 2.5 the span is 2, so each draw lands
        // on 0 or 1 and is raised to 3.
        if (x < 3) x = 3;
        const int y = random.next() % spanY;
        for (unsigned s = 0; s < 6; ++s) {
            Seaweed& weed = seaweeds[6 * c + s];
            weed.position = vec3f(static_cast<float>(x), static_cast<float>(y), -20.0f);
            float* offset[3] = {&weed.offset.x, &weed.offset.y, &weed.offset.z};
            float* direction[3] = {&weed.direction.x, &weed.direction.y, &weed.direction.z};
            // Each offset is the remainder shifted down by 500 and divided by 1000; a zero offset
            // counts as negative and gets direction -1.
            for (int a = 0; a < 3; ++a) {
                *offset[a] = static_cast<float>(random.next() % 1000 - 500) / 1000.0f;
                *direction[a] = *offset[a] > 0 ? 1.0f : -1.0f;
            }
            float* speed[3] = {&weed.speed.x, &weed.speed.y, &weed.speed.z};
            for (int a = 0; a < 3; ++a) {
                *speed[a] = static_cast<float>(random.next() % 1000) / 1000.0f;
                // Speeds below 0.2 are raised to it, so no axis gets a speed under 0.2.
                if (*speed[a] < 0.2f) *speed[a] = 0.2f;
            }
            weed.tilt.x = static_cast<float>(random.next() % 60 - 30);
            weed.tilt.y = static_cast<float>(random.next() % 60 - 30);
        }
    }
}
