#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct V2 {
    float u = 0, v = 0;
};

struct V3 {
    float x = 0, y = 0, z = 0;
};

V3 operator+(V3 a, V3 b);
V3 operator-(V3 a, V3 b);
V3 operator*(V3 a, float s);
V3 cross(V3 a, V3 b);
float dot(V3 a, V3 b);
V3 normalized(V3 a);
// Rotations in degrees about the coordinate axes, right-handed.
V3 rotateX(V3 p, float degrees);
V3 rotateY(V3 p, float degrees);
V3 rotateZ(V3 p, float degrees);

// Collects an indexed triangle mesh with one flat normal per face (faces do not share vertices,
// which keeps edges crisp on low-poly shapes) and writes it as a JSON mesh file.
// Front faces turn counter-clockwise seen from outside, which the renderer keeps when it culls.
class MeshBuilder {
public:
    std::vector<V3> points, colours, normals;
    std::vector<V2> uvs;
    std::vector<uint32_t> indices;

    void addTriangle(V3 a, V3 b, V3 c, V2 ta, V2 tb, V2 tc, V3 colour);
    // A flat quad a, b, c, d counter-clockwise seen from its front.
    void addQuad(V3 a, V3 b, V3 c, V3 d, V2 ta, V2 tb, V2 tc, V2 td, V3 colour);
    // The same quad seen from both sides (leaves, flags).
    void addDoubleQuad(V3 a, V3 b, V3 c, V3 d, V2 ta, V2 tb, V2 tc, V2 td, V3 colour);
    // A convex six-faced solid from its corners, corner i having x from bit 0, y from bit 1 and z
    // from bit 2 of i. Faces are turned outwards; texture coordinates are planar, one repeat per
    // uvScale units.
    void addHexahedron(const V3 corners[8], V3 colour, float uvScale);
    void addBox(V3 min, V3 max, V3 colour, float uvScale);
    // A box given by its centre and half sizes, turned by yaw (about z) then placed.
    void addTurnedBox(V3 centre, V3 half, float pitchDegrees, float yawDegrees, V3 colour, float uvScale);
    // An n-sided prism along z from z0 to z1, centred on (cx, cy); closed at both ends.
    void addPrism(float cx, float cy, float radius, float z0, float z1, int sides, V3 colour, float uvScale);
    // A low-poly ball, flattened or stretched by the scale, with its points pushed in and out by a
    // deterministic bumpiness (0 for a clean shape).
    void addBall(V3 centre, V3 radii, int rings, int segments, V3 colour, float bumpiness, uint32_t seed);

    bool writeJSON(const std::string& path, std::string& error) const;
};
