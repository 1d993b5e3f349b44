// Every mesh of data/: the overlay quad, the water body box, the diver, the seaweed frond, the
// building blocks the rooms place, and the flat collider outline.
#include <cmath>
#include <string>

#include "Assets.h"
#include "MeshBuilder.h"
#include "PictureFiles.h"

namespace {

const V3 kWhite{1, 1, 1};

// The overlay quad: (0, 0) to (1, 1) in the z = 0 plane, facing +z, texture upright.
MeshBuilder quad() {
    MeshBuilder m;
    m.addQuad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0}, {1, 0}, {1, 1}, {0, 1}, kWhite);
    return m;
}

MeshBuilder box(V3 mn, V3 mx, float uvScale) {
    MeshBuilder m;
    m.addBox(mn, mx, kWhite, uvScale);
    return m;
}

// Two crossed, double-sided strips standing on the footprint (0, 0)-(1, 1). The texture's t runs
// from 0 at the foot to 1 at the tip, which the seaweed shader uses to sway the tip most.
MeshBuilder seaweed() {
    MeshBuilder m;
    const float height = 7, halfWidth = 0.6f;
    const int segments = 6;
    for (int plane = 0; plane < 2; ++plane)
        for (int s = 0; s < segments; ++s) {
            float z0 = height * s / segments, z1 = height * (s + 1) / segments;
            float v0 = float(s) / segments, v1 = float(s + 1) / segments;
            V3 a, b;
            if (plane == 0) {
                a = {0.5f - halfWidth, 0.5f, 0};
                b = {0.5f + halfWidth, 0.5f, 0};
            } else {
                a = {0.5f, 0.5f - halfWidth, 0};
                b = {0.5f, 0.5f + halfWidth, 0};
            }
            m.addDoubleQuad({a.x, a.y, z0}, {b.x, b.y, z0}, {b.x, b.y, z1}, {a.x, a.y, z1}, {0, v0}, {1, v0},
                            {1, v1}, {0, v1}, kWhite);
        }
    return m;
}

// A diver about 2 units long lying along y with the head towards -y, back up (+z), centred on
// (1, 1, 0) so the game's anchor puts the middle of the body on the swimmer's position.
MeshBuilder swimmer() {
    MeshBuilder m;
    const V3 suit{0.22f, 0.32f, 0.48f}, hood{0.10f, 0.12f, 0.16f}, glass{0.55f, 0.88f, 0.98f};
    const V3 tank{0.98f, 0.78f, 0.12f}, fins{1.0f, 0.45f, 0.10f}, belt{0.06f, 0.06f, 0.06f},
        skin{0.95f, 0.75f, 0.62f};
    const float uv = 0.5f;
    // Torso: broad shoulders tapering to the hips.
    V3 torso[8];
    for (int i = 0; i < 8; ++i) {
        bool hips = i & 2;
        float hx = hips ? 0.22f : 0.30f, hz = hips ? 0.15f : 0.18f;
        torso[i] = {1 + ((i & 1) ? hx : -hx), hips ? 1.28f : 0.42f, (i & 4) ? hz : -hz};
    }
    m.addHexahedron(torso, suit, uv);
    m.addTurnedBox({1, 0.26f, 0.03f}, {0.15f, 0.16f, 0.15f}, 0, 0, hood, uv);
    m.addTurnedBox({1, 0.10f, 0.07f}, {0.12f, 0.03f, 0.07f}, 0, 0, glass, uv);
    m.addTurnedBox({1, 0.14f, -0.09f}, {0.06f, 0.04f, 0.04f}, 0, 0, skin, uv);
    m.addTurnedBox({1, 0.80f, 0.29f}, {0.12f, 0.34f, 0.11f}, 0, 0, tank, uv);
    m.addTurnedBox({1, 0.44f, 0.33f}, {0.05f, 0.05f, 0.05f}, 0, 0, belt, uv);
    m.addTurnedBox({1, 1.12f, 0}, {0.26f, 0.05f, 0.19f}, 0, 0, belt, uv);
    // Arms along the body, hands at the hips.
    for (float side : {-1.0f, 1.0f}) {
        m.addTurnedBox({1 + side * 0.36f, 0.78f, -0.02f}, {0.07f, 0.34f, 0.08f}, 0, side * 6, suit, uv);
        m.addTurnedBox({1 + side * 0.34f, 1.16f, -0.04f}, {0.06f, 0.06f, 0.06f}, 0, 0, skin, uv);
        // Legs, slightly apart, then the fins spreading out behind.
        m.addTurnedBox({1 + side * 0.12f, 1.50f, -0.02f}, {0.09f, 0.24f, 0.10f}, 0, -side * 4, suit, uv);
        m.addTurnedBox({1 + side * 0.15f, 1.78f, -0.05f}, {0.08f, 0.06f, 0.08f}, 0, 0, belt, uv);
        m.addTurnedBox({1 + side * 0.19f, 2.0f, -0.08f}, {0.15f, 0.22f, 0.02f}, -12, -side * 8, fins, uv);
    }
    return m;
}

// The frame of a way 12 units wide through a wall 2 deep: the way is x 0 to 12, the wall y 0 to 2.
// The posts stand in the walls' ends, reach 0.05 into the way so the wall's end face never shows
// beside them, and stand out 0.3 from both faces of the wall; the lintel spans the top, 9.5 high.
MeshBuilder gateFrame() {
    MeshBuilder m;
    m.addBox({-1.15f, -0.3f, 0}, {0.05f, 2.3f, 9}, kWhite, 2);
    m.addBox({11.95f, -0.3f, 0}, {13.15f, 2.3f, 9}, kWhite, 2);
    m.addBox({-1.45f, -0.5f, 9}, {13.45f, 2.5f, 10}, kWhite, 2);
    return m;
}

// The gate's portcullis, in the frame's coordinates: nine bars with spiked feet across the way,
// in the middle of the wall's depth and up into the lintel, held by two cross bars. The gaps
// (0.9 between bars, 0.4 beside the posts) are narrower than the swimmer.
MeshBuilder gateBars() {
    MeshBuilder m;
    for (int i = 0; i < 9; ++i) {
        float x = 0.6f + i * 1.35f;
        m.addBox({x - 0.15f, 0.85f, 0}, {x + 0.15f, 1.15f, 9.5f}, kWhite, 1);
        m.addBox({x - 0.25f, 0.8f, -0.4f}, {x + 0.25f, 1.2f, 0}, kWhite, 1);
    }
    for (float z : {2.0f, 6.0f})
        m.addBox({0.05f, 0.8f, z - 0.2f}, {11.95f, 1.2f, z + 0.2f}, kWhite, 1);
    return m;
}

MeshBuilder leverBase() {
    MeshBuilder m;
    m.addBox({-0.7f, -0.7f, 0}, {0.7f, 0.7f, 0.6f}, kWhite, 1);
    m.addBox({-0.35f, -0.5f, 0.6f}, {0.35f, 0.5f, 0.9f}, {0.6f, 0.6f, 0.6f}, 1);
    return m;
}

// The lever's handle pivots about the origin; it stands along +z so a pitch swings it forwards.
MeshBuilder leverHandle() {
    MeshBuilder m;
    m.addBox({-0.1f, -0.1f, 0}, {0.1f, 0.1f, 2.2f}, {0.85f, 0.85f, 0.85f}, 1);
    m.addBall({0, 0, 2.35f}, {0.28f, 0.28f, 0.28f}, 4, 8, {1.0f, 0.2f, 0.15f}, 0, 1);
    return m;
}

// An upright key about 1.8 units tall centred on the origin: square bow, shaft and two teeth.
MeshBuilder key() {
    MeshBuilder m;
    const float t = 0.18f, uv = 0.5f;
    // Vertex colours above 1 make the key shine through the haze so it can be spotted from afar.
    const V3 shine{1.6f, 1.6f, 1.6f};
    m.addBox({-0.45f, -t, 0.3f}, {0.45f, t, 0.48f}, shine, uv);
    m.addBox({-0.45f, -t, 0.92f}, {0.45f, t, 1.1f}, shine, uv);
    m.addBox({-0.45f, -t, 0.48f}, {-0.27f, t, 0.92f}, shine, uv);
    m.addBox({0.27f, -t, 0.48f}, {0.45f, t, 0.92f}, shine, uv);
    m.addBox({-0.09f, -t, -0.8f}, {0.09f, t, 0.3f}, shine, uv);
    m.addBox({0.09f, -t, -0.8f}, {0.4f, t, -0.62f}, shine, uv);
    m.addBox({0.09f, -t, -0.48f}, {0.32f, t, -0.32f}, shine, uv);
    return m;
}

MeshBuilder rock() {
    MeshBuilder m;
    m.addBall({0, 0, 0.6f}, {1.6f, 1.3f, 1.1f}, 5, 9, kWhite, 0.22f, 17);
    return m;
}

// Treasure chest on the floor with its lid raised and coins heaped in it, x 0 to 3, y 0 to 2.
MeshBuilder chest() {
    MeshBuilder m;
    const V3 band{0.95f, 0.78f, 0.3f}, gold{1.0f, 0.85f, 0.2f};
    m.addBox({0, 0, 0}, {3, 2, 1.4f}, kWhite, 1.5f);
    for (float x : {0.3f, 2.5f})
        m.addBox({x - 0.05f, -0.05f, 0}, {x + 0.2f, 2.05f, 1.45f}, band, 1);
    V3 lid[8];
    for (int i = 0; i < 8; ++i) {
        float y = (i & 2) ? 2.1f : 1.9f;
        float z = (i & 4) ? 3.0f : 1.4f;
        float back = (i & 4) ? -0.3f : 0;
        lid[i] = {(i & 1) ? 3.0f : 0.0f, y + back, z};
    }
    m.addHexahedron(lid, kWhite, 1.5f);
    m.addBall({1.5f, 1.0f, 1.4f}, {1.3f, 0.8f, 0.55f}, 3, 10, gold, 0.15f, 23);
    for (int i = 0; i < 5; ++i)
        m.addPrism(0.6f + i * 0.45f, -0.4f + (i % 2) * 0.2f, 0.18f, 0, 0.06f + 0.06f * i, 8, gold, 0.5f);
    return m;
}

// A heap of gold coins and bars: the treasure that shines at the end of the adventure.
MeshBuilder treasure() {
    MeshBuilder m;
    m.addBall({0, 0, 0}, {2.2f, 1.8f, 1.0f}, 4, 12, kWhite, 0.12f, 31);
    for (int i = 0; i < 4; ++i)
        m.addTurnedBox({-1.2f + i * 0.8f, 1.6f, 0.25f}, {0.35f, 0.15f, 0.15f}, 0, 20.0f * i, kWhite, 0.5f);
    for (int i = 0; i < 6; ++i)
        m.addPrism(std::cos(i * 1.05f) * 2.6f, std::sin(i * 1.05f) * 2.2f, 0.25f, -0.2f, -0.12f, 10, kWhite,
                   0.5f);
    return m;
}

MeshBuilder platform() {
    MeshBuilder m;
    m.addPrism(0, 0, 4, -0.5f, 0, 12, kWhite, 2);
    m.addPrism(0, 0, 0.8f, -4, -0.5f, 8, {0.7f, 0.7f, 0.7f}, 2);
    return m;
}

MeshBuilder pillar() {
    MeshBuilder m;
    m.addPrism(0, 0, 0.8f, 0, 14, 8, kWhite, 2);
    m.addBox({-1.1f, -1.1f, 0}, {1.1f, 1.1f, 0.6f}, kWhite, 2);
    m.addBox({-1.1f, -1.1f, 13.4f}, {1.1f, 1.1f, 14}, kWhite, 2);
    return m;
}

// A branching coral: trunk and arms of tilted blocks, about 4 units high.
MeshBuilder coral() {
    MeshBuilder m;
    m.addTurnedBox({0, 0, 0.9f}, {0.25f, 0.25f, 0.9f}, 0, 0, kWhite, 0.5f);
    for (int i = 0; i < 5; ++i) {
        float yaw = 72.0f * i;
        V3 c = rotateZ({0.6f, 0, 2.2f + 0.25f * (i % 2)}, yaw);
        m.addTurnedBox(c, {0.15f, 0.15f, 0.8f}, 25, yaw - 90, kWhite, 0.5f);
        V3 tip = rotateZ({1.0f, 0, 3.2f + 0.25f * (i % 2)}, yaw);
        m.addBall(tip, {0.25f, 0.25f, 0.25f}, 3, 6, kWhite, 0, 1);
    }
    return m;
}

std::string quadCollider() {
    return "{\n\t\"collider\": {\n\t\t\"vertices\": [\n\t\t\t{\"x\": 0.0, \"y\": 0.0},\n\t\t\t{\"x\": 1.0, "
           "\"y\": 0.0},\n"
           "\t\t\t{\"x\": 1.0, \"y\": 1.0},\n\t\t\t{\"x\": 0.0, \"y\": 1.0}\n\t\t],\n\t\t\"indices\": [\n"
           "\t\t\t{\"a\": 0, \"b\": 1},\n\t\t\t{\"a\": 1, \"b\": 2},\n\t\t\t{\"a\": 2, \"b\": 3},\n"
           "\t\t\t{\"a\": 3, \"b\": 0}\n\t\t]\n\t}\n}\n";
}

} // namespace

bool makeMeshes(const std::string& root, std::string& error) {
    const std::string display = root + "/meshes/display/";
    struct Item {
        std::string path;
        MeshBuilder mesh;
    };
    const Item items[] = {
        {root + "/quad.json", quad()},
        {display + "wall.json", box({0, 0, 0}, {2, 2, 2}, 1)},
        {display + "tallWall.json", box({0, 0, 0}, {2, 2, 6}, 2)},
        {display + "floorWood.json", box({0, 0, 0}, {2, 2, 0.5f}, 2)},
        {display + "carrelage.json", box({0, 0, -2}, {100, 100, 0}, 4)},
        {display + "seaweed.json", seaweed()},
        {display + "swimmer.json", swimmer()},
        {display + "gateFrame.json", gateFrame()},
        {display + "gateBars.json", gateBars()},
        {display + "leverBase.json", leverBase()},
        {display + "leverHandle.json", leverHandle()},
        {display + "key.json", key()},
        {display + "rock.json", rock()},
        {display + "chest.json", chest()},
        {display + "treasure.json", treasure()},
        {display + "platform.json", platform()},
        {display + "pillar.json", pillar()},
        {display + "coral.json", coral()},
    };
    for (const Item& item : items)
        if (!item.mesh.writeJSON(item.path, error)) return false;
    return writeWholeFile(root + "/meshes/colliders/quadCollider.json", quadCollider(), error);
}
