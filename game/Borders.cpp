// The cliff ring around the current room: one strip of (foot, crest) pairs along the four
// sides, from the water line up to z = 20.
#include "Kelmar.h"
#include "Random.h"

namespace {

constexpr float crestHeight = 20;
// Every side has this many steps, whatever the room's size, so the ring always has the same
// number of points and the update never writes past the mesh.
constexpr int stepsPerSide = 5;
constexpr int pairCount = 1 + 4 * stepsPerSide;

// The crests and feet come from the room's seed through the project's own generator, so a
// room has the same outline in every edition on every platform.
float randomOffset(Random& random, int modulo, int shift) {
    return static_cast<float>(random.next() % modulo + shift) / 100.0f;
}

// The corner the ring starts and ends at.
vec3f ringStart(const Kelmar::Room& room) {
    return vec3f(room.left, room.bottom, 0);
}

} // namespace

void Kelmar::buildTopBorderMesh() {
    if (currentRoom == nullptr) return;
    const Room& room = *currentRoom;
    float L = room.left, Rt = room.right, B = room.bottom, T = room.top;
    Object3D& mesh = topBorderMesh;
    mesh.reset();
    Random random(static_cast<uint32_t>(room.seed));

    int pair = 0;
    auto addPair = [&](vec3f foot, vec3f crest) {
        mesh.addPoint(foot.x, foot.y, foot.z);
        mesh.addPoint(crest.x, crest.y, crest.z);
        mesh.addColor(1, 1, 1);
        mesh.addColor(1, 1, 1);
        mesh.addTexCoords(static_cast<float>(pair), 0);
        mesh.addTexCoords(static_cast<float>(pair), 1);
        if (pair > 0) {
            int k = 2 * (pair - 1);
            mesh.addIndice(k, k + 3, k + 1);
            mesh.addIndice(k + 2, k + 3, k);
        }
        ++pair;
    };

    vec3f start = ringStart(room);
    addPair(start, vec3f(start.x, start.y, crestHeight));

    // The feet are drawn before the crests: the foot takes the first number.
    float v = B, s = (T - B) / stepsPerSide;
    for (int i = 0; i < stepsPerSide; ++i, v += s) {
        vec3f foot(L + randomOffset(random, 600, 0), v + s, 0);
        addPair(foot, vec3f(L + randomOffset(random, 5000, 0), v + s, crestHeight));
    }
    v = L, s = (Rt - L) / stepsPerSide;
    for (int i = 0; i < stepsPerSide; ++i, v += s) {
        vec3f foot(v + s, T + randomOffset(random, 100, -100), 0);
        addPair(foot, vec3f(v + s, T + randomOffset(random, 5000, -2500), crestHeight));
    }
    v = T, s = (B - T) / stepsPerSide;
    for (int i = 0; i < stepsPerSide; ++i, v += s) {
        vec3f foot(Rt + randomOffset(random, 600, -600), v + s, 0);
        addPair(foot, vec3f(Rt + randomOffset(random, 5000, -5000), v + s, crestHeight));
    }
    v = Rt, s = (L - Rt) / stepsPerSide;
    for (int i = 0; i < stepsPerSide; ++i, v += s) {
        vec3f foot(v + s, B + randomOffset(random, 100, -100), 0);
        addPair(foot, vec3f(v + s, B + randomOffset(random, 5000, 0), crestHeight));
    }

    mesh.computeNormalsFromFaces();
    mesh.genBuffers();
    updateTopBorderMesh();
}

void Kelmar::updateTopBorderMesh() {
    if (currentRoom == nullptr || topBorderMesh.points.size() != 2 * pairCount) return;
    const Room& room = *currentRoom;
    float L = room.left, Rt = room.right, B = room.bottom, T = room.top;
    Object3D& mesh = topBorderMesh;
    Random random(static_cast<uint32_t>(room.seed));

    int i = 0;
    auto setPair = [&](vec3f foot, vec3f crest) {
        mesh.setPoint(i, foot.x, foot.y, foot.z);
        mesh.setPoint(i + 1, crest.x, crest.y, crest.z);
        i += 2;
    };

    vec3f start = ringStart(room);
    setPair(start, vec3f(start.x, start.y, crestHeight));

    // The feet lie exactly on the bounds; only the crests are drawn at random.
    float v = B, s = (T - B) / stepsPerSide;
    for (int k = 0; k < stepsPerSide; ++k, v += s)
        setPair(vec3f(L, v + s, 0), vec3f(L + randomOffset(random, 5000, 0), v + s, crestHeight));
    v = L, s = (Rt - L) / stepsPerSide;
    for (int k = 0; k < stepsPerSide; ++k, v += s)
        setPair(vec3f(v + s, T, 0), vec3f(v + s, T + randomOffset(random, 5000, -2500), crestHeight));
    v = T, s = (B - T) / stepsPerSide;
    for (int k = 0; k < stepsPerSide; ++k, v += s)
        setPair(vec3f(Rt, v + s, 0), vec3f(Rt + randomOffset(random, 5000, -5000), v + s, crestHeight));
    v = Rt, s = (L - Rt) / stepsPerSide;
    for (int k = 0; k < stepsPerSide; ++k, v += s)
        setPair(vec3f(v + s, B, 0), vec3f(v + s, B + randomOffset(random, 5000, 0), crestHeight));

    mesh.updateBuffers();
}
