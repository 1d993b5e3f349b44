/*
 * Turns 3D outline segments into flat quads in window pixels: each endpoint goes through modelView
 * then projection into clip space, is cut at the near plane, divided by w and mapped to the
 * window, and the segment is widened sideways into two triangles of its kind's colour.
 * projectToWindow sends one point along the same path. The resulting points have z 0.
 */
#include "OutlineMesh.h"

#include <cmath>

namespace {

struct Clip {
    float x, y, z, w;
};

// Column-major m x v.
Clip transform(const float* m, const Clip& v) {
    // Column-major: the element at row r, column c is m[c * 4 + r].
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
            m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
            m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

Clip toClip(const vec3f& p, const float* projection, const float* modelView) {
    return transform(projection, transform(modelView, {p.x, p.y, p.z, 1}));
}

// In front of the near plane (OpenGL clip space: z >= -w).
float nearDistance(const Clip& c) {
    return c.z + c.w;
}

Clip lerp(const Clip& a, const Clip& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}

void toWindow(const Clip& c, float windowWidth, float windowHeight, float& x, float& y) {
    x = (c.x / c.w * 0.5f + 0.5f) * windowWidth;
    y = (c.y / c.w * 0.5f + 0.5f) * windowHeight;
}

} // namespace

bool projectToWindow(const vec3f& point, const float* projection, const float* modelView, float windowWidth,
                     float windowHeight, float& x, float& y) {
    const Clip c = toClip(point, projection, modelView);
    if (nearDistance(c) < 0 || c.w <= 0) return false;
    toWindow(c, windowWidth, windowHeight, x, y);
    return true;
}

void buildOutlineMesh(const std::vector<OutlineSegment>& segments, const float* projection,
                      const float* modelView, float windowWidth, float windowHeight, float width,
                      Object3D& mesh) {
    mesh.points.clear();
    mesh.colors.clear();
    mesh.texCoords.clear();
    mesh.indices.clear();
    mesh.normals.clear();
    for (const OutlineSegment& s : segments) {
        // Each segment needs four vertices; once they no longer fit under maxVertices, this
        // segment and all later ones are left out.
        if (mesh.points.size() + 4 > Object3D::maxVertices) break;
        Clip a = toClip(s.a, projection, modelView), b = toClip(s.b, projection, modelView);
        const float da = nearDistance(a), db = nearDistance(b);
        if (da < 0 && db < 0) continue;
        // t is where nearDistance reaches 0, since it is linear along the segment: da = -1 and db
        // = 3 give t = 0.25.
        if (da < 0) a = lerp(a, b, da / (da - db));
        if (db < 0) b = lerp(b, a, db / (db - da));
        if (a.w <= 0 || b.w <= 0) continue;
        float ax, ay, bx, by;
        toWindow(a, windowWidth, windowHeight, ax, ay);
        toWindow(b, windowWidth, windowHeight, bx, by);
        // The screen direction from a to b turned a quarter turn, the side the quad widens toward.
        float nx = ay - by, ny = bx - ax;
        const float length = std::sqrt(nx * nx + ny * ny);
        // A segment seen end on is a dot of the line's width.
        if (length < 1e-3f) {
            nx = 0;
            ny = 1;
        } else {
            nx /= length;
            ny /= length;
        }
        // Half the width on each side: width 3 puts each long edge 1.5 pixels from the line.
        nx *= width * 0.5f;
        ny *= width * 0.5f;
        const OutlineStyle& style = outlineStyle(s.kind);
        const auto first = static_cast<uint16_t>(mesh.points.size());
        for (const auto& [x, y] : {std::pair{ax + nx, ay + ny}, std::pair{ax - nx, ay - ny},
                                   std::pair{bx - nx, by - ny}, std::pair{bx + nx, by + ny}}) {
            mesh.points.emplace_back(x, y, 0);
            mesh.colors.emplace_back(style.red, style.green, style.blue);
            mesh.texCoords.emplace_back(0.5f, 0.5f);
        }
        // Two triangles over the corners a+n, a-n, b-n, b+n.
        for (int i : {0, 1, 2, 0, 2, 3})
            mesh.indices.push_back(static_cast<uint16_t>(first + i));
    }
}
