/*
 * Builds low-poly meshes into parallel arrays and writes them out as JSON. Every add method ends
 * in addTriangle or addQuad. These append fresh vertices carrying one face normal and one colour,
 * and push indices counted from the current vertex count. The larger shapes compute their corners
 * and texture coordinates and feed them in, so points, colours, normals and uvs grow together, one
 * entry per vertex. writeJSON emits them with the indices grouped as triangles.
 */
#include "MeshBuilder.h"

#include <cmath>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "PictureFiles.h"
#include "Raster.h"

// Converts degrees to radians for the rotate functions.
static const float kDegrees = 0.017453292f;

V3 operator+(V3 a, V3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator-(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator*(V3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
V3 cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V3 normalized(V3 a) {
    float l = std::sqrt(dot(a, a));
    // A zero vector comes back unchanged, which addQuad tests to spot a degenerate corner.
    return l > 0 ? a * (1.0f / l) : a;
}

V3 rotateX(V3 p, float degrees) {
    float c = std::cos(degrees * kDegrees), s = std::sin(degrees * kDegrees);
    return {p.x, p.y * c - p.z * s, p.y * s + p.z * c};
}
V3 rotateY(V3 p, float degrees) {
    float c = std::cos(degrees * kDegrees), s = std::sin(degrees * kDegrees);
    return {p.x * c + p.z * s, p.y, -p.x * s + p.z * c};
}
V3 rotateZ(V3 p, float degrees) {
    float c = std::cos(degrees * kDegrees), s = std::sin(degrees * kDegrees);
    return {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
}

void MeshBuilder::addTriangle(V3 a, V3 b, V3 c, V2 ta, V2 tb, V2 tc, V3 colour) {
    // The normal follows the winding: a, b, c counter-clockwise toward the viewer gives a normal
    // pointing at the viewer.
    V3 n = normalized(cross(b - a, c - b));
    uint32_t base = uint32_t(points.size());
    for (V3 p : {a, b, c}) {
        points.push_back(p);
        colours.push_back(colour);
        normals.push_back(n);
    }
    uvs.push_back(ta);
    uvs.push_back(tb);
    uvs.push_back(tc);
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

void MeshBuilder::addQuad(V3 a, V3 b, V3 c, V3 d, V2 ta, V2 tb, V2 tc, V2 td, V3 colour) {
    V3 n = normalized(cross(b - a, c - b));
    // If a, b and c lie in a line or repeat a point, the normal is taken from a, c, d instead.
    if (dot(n, n) == 0) n = normalized(cross(c - a, d - c));
    uint32_t base = uint32_t(points.size());
    for (V3 p : {a, b, c, d}) {
        points.push_back(p);
        colours.push_back(colour);
        normals.push_back(n);
    }
    uvs.insert(uvs.end(), {ta, tb, tc, td});
    // The quad is split along the a-c diagonal into two triangles with the same winding.
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void MeshBuilder::addDoubleQuad(V3 a, V3 b, V3 c, V3 d, V2 ta, V2 tb, V2 tc, V2 td, V3 colour) {
    addQuad(a, b, c, d, ta, tb, tc, td, colour);
    // The back copy lists the corners in reverse, so its winding and normal face the other way.
    addQuad(d, c, b, a, td, tc, tb, ta, colour);
}

// Planar texture coordinates on the face's dominant plane, oriented so text-like textures read
// upright on walls.
static V2 planarUV(V3 p, V3 n, float scale) {
    float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    // Example: a face with normal (0, -1, 0) has y dominant and n.y negative, so u = p.x / scale
    // and v = p.z / scale.
    if (az >= ax && az >= ay) return {p.x / scale, p.y / scale};
    if (ax >= ay) return {(n.x > 0 ? p.y : -p.y) / scale, p.z / scale};
    return {(n.y > 0 ? -p.x : p.x) / scale, p.z / scale};
}

void MeshBuilder::addHexahedron(const V3 c[8], V3 colour, float uvScale) {
    // Each row holds the corners of one face: x-min, x-max, y-min, y-max, z-min, z-max. Their
    // winding is corrected below, so this order need not face outwards.
    static const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                    {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    V3 centre{0, 0, 0};
    for (int i = 0; i < 8; ++i)
        centre = centre + c[i] * 0.125f;
    for (const auto& f : faces) {
        V3 q[4] = {c[f[0]], c[f[1]], c[f[2]], c[f[3]]};
        V3 faceCentre = (q[0] + q[1] + q[2] + q[3]) * 0.25f;
        V3 n = cross(q[1] - q[0], q[2] - q[1]);
        // A normal pointing toward the solid's centre means inward winding, and swapping corners 1
        // and 3 reverses it. For a 2-unit cube at the origin, face 0, 2, 6, 4 first gives (4, 0,
        // 0) against the outward (-1, 0, 0), so it is swapped.
        if (dot(n, faceCentre - centre) < 0) std::swap(q[1], q[3]);
        n = normalized(cross(q[1] - q[0], q[2] - q[1]));
        addQuad(q[0], q[1], q[2], q[3], planarUV(q[0], n, uvScale), planarUV(q[1], n, uvScale),
                planarUV(q[2], n, uvScale), planarUV(q[3], n, uvScale), colour);
    }
}

void MeshBuilder::addBox(V3 mn, V3 mx, V3 colour, float uvScale) {
    V3 c[8];
    for (int i = 0; i < 8; ++i)
        c[i] = {(i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z};
    addHexahedron(c, colour, uvScale);
}

void MeshBuilder::addTurnedBox(V3 centre, V3 half, float pitchDegrees, float yawDegrees, V3 colour,
                               float uvScale) {
    V3 c[8];
    for (int i = 0; i < 8; ++i) {
        V3 p{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z};
        // Each corner is pitched about x first, then yawed about z, then moved to the centre.
        c[i] = rotateZ(rotateX(p, pitchDegrees), yawDegrees) + centre;
    }
    addHexahedron(c, colour, uvScale);
}

void MeshBuilder::addPrism(float cx, float cy, float radius, float z0, float z1, int sides, V3 colour,
                           float uvScale) {
    float circumference = 2 * 3.14159265f * radius;
    for (int i = 0; i < sides; ++i) {
        float a0 = 2 * 3.14159265f * i / sides, a1 = 2 * 3.14159265f * (i + 1) / sides;
        V3 p0{cx + radius * std::cos(a0), cy + radius * std::sin(a0), z0};
        V3 p1{cx + radius * std::cos(a1), cy + radius * std::sin(a1), z0};
        // u follows arc length, so the texture keeps its scale around the rim; v is the height
        // divided by uvScale.
        float u0 = circumference * i / sides / uvScale, u1 = circumference * (i + 1) / sides / uvScale;
        addQuad(p0, p1, {p1.x, p1.y, z1}, {p0.x, p0.y, z1}, {u0, z0 / uvScale}, {u1, z0 / uvScale},
                {u1, z1 / uvScale}, {u0, z1 / uvScale}, colour);
        V3 top{cx, cy, z1}, bottom{cx, cy, z0};
        V2 tc{0.5f, 0.5f};
        V2 t0{0.5f + 0.5f * std::cos(a0), 0.5f + 0.5f * std::sin(a0)};
        V2 t1{0.5f + 0.5f * std::cos(a1), 0.5f + 0.5f * std::sin(a1)};
        // The caps map the circle into the unit square. The top winds with increasing angle and
        // the bottom against it, so both caps face outwards.
        addTriangle(top, {p0.x, p0.y, z1}, {p1.x, p1.y, z1}, tc, t0, t1, colour);
        addTriangle(bottom, p1, p0, tc, t1, t0, colour);
    }
}

void MeshBuilder::addBall(V3 centre, V3 radii, int rings, int segments, V3 colour, float bumpiness,
                          uint32_t seed) {
    auto at = [&](int ring, int seg) {
        float theta = 3.14159265f * ring / rings;
        // seg % segments makes the closing column reuse column 0's angle and noise, so the last
        // quad meets the first without a crack.
        float phi = 2 * 3.14159265f * (seg % segments) / segments;
        float bump = 1.0f;
        // The poles (ring 0 and ring rings) get no bump, so all segments meet at one point. The
        // factor is 1 when hashNoise gives 0.5, and each 0.1 away from that moves the radius by
        // 0.2 × bumpiness.
        if (ring > 0 && ring < rings) bump += (hashNoise(ring, seg % segments, seed) - 0.5f) * 2 * bumpiness;
        V3 d{std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
        return V3{centre.x + d.x * radii.x * bump, centre.y + d.y * radii.y * bump,
                  centre.z + d.z * radii.z * bump};
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            V3 a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1), d = at(r, s + 1);
            V2 ta{float(s) / segments, 1 - float(r) / rings},
                tb{float(s) / segments, 1 - float(r + 1) / rings};
            V2 tc{float(s + 1) / segments, 1 - float(r + 1) / rings},
                td{float(s + 1) / segments, 1 - float(r) / rings};
            // In the top row a and d are both the pole, and in the bottom row b and c are, so
            // those rows need only a triangle.
            if (r == 0)
                addTriangle(a, b, c, ta, tb, tc, colour);
            else if (r == rings - 1)
                addTriangle(a, b, d, ta, tb, td, colour);
            else
                addQuad(a, b, c, d, ta, tb, tc, td, colour);
        }
}

// Rounds to 5 decimals and folds -0 into 0, so the files stay small and identical between runs.
static double tidy(float v) {
    double d = std::round(double(v) * 100000.0) / 100000.0;
    return d == 0 ? 0.0 : d;
}

bool MeshBuilder::writeJSON(const std::string& path, std::string& error) const {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buffer);
    w.SetIndent('\t', 1);
    w.SetMaxDecimalPlaces(5);
    auto vec3 = [&](V3 p, const char* x, const char* y, const char* z) {
        w.StartObject();
        w.Key(x);
        w.Double(tidy(p.x));
        w.Key(y);
        w.Double(tidy(p.y));
        w.Key(z);
        w.Double(tidy(p.z));
        w.EndObject();
    };
    w.StartObject();
    w.Key("model");
    w.StartObject();
    w.Key("vertices");
    w.StartArray();
    for (V3 p : points)
        vec3(p, "x", "y", "z");
    w.EndArray();
    w.Key("uvs");
    w.StartArray();
    for (V2 t : uvs) {
        w.StartObject();
        w.Key("u");
        w.Double(tidy(t.u));
        w.Key("v");
        w.Double(tidy(t.v));
        w.EndObject();
    }
    w.EndArray();
    w.Key("colors");
    w.StartArray();
    for (V3 c : colours)
        vec3(c, "r", "g", "b");
    w.EndArray();
    w.Key("indices");
    w.StartArray();
    // Indices are written three at a time, as one triangle's a, b and c.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        w.StartObject();
        w.Key("a");
        w.Uint(indices[i]);
        w.Key("b");
        w.Uint(indices[i + 1]);
        w.Key("c");
        w.Uint(indices[i + 2]);
        w.EndObject();
    }
    w.EndArray();
    w.Key("normals");
    w.StartArray();
    for (V3 n : normals)
        vec3(n, "x", "y", "z");
    w.EndArray();
    w.EndObject();
    w.EndObject();
    // The text is built before this check, but nothing is written when the check fails.
    if (points.size() > 65536) {
        error = path + ": " + std::to_string(points.size()) + " vertices exceed the 65536 a mesh can index";
        return false;
    }
    return writeWholeFile(path, std::string(buffer.GetString()) + "\n", error);
}
