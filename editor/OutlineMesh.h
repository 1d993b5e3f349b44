#pragma once

#include <vector>

#include "Object3D.h"
#include "Outlines.h"

// Lines drawn with triangles, so that every backend draws them with the program it has for
// overlays (basic-fixed: a white picture tinted by the vertex colour). Each segment is clipped
// to the near plane, projected on the CPU and drawn as a quad `width` pixels wide in window
// pixels (origin bottom left), so a line keeps its width at any distance and is never hidden by
// rock: an author must see a box inside a wall.

// Fills `mesh` (points, colours, texture coordinates, indices) with the quads of the segments
// seen through `projection` x `modelView` (column-major) in a window of the given size. Segments
// wholly behind the near plane are left out; past the 16-bit index limit the rest are too.
void buildOutlineMesh(const std::vector<OutlineSegment>& segments, const float* projection,
                      const float* modelView, float windowWidth, float windowHeight, float width,
                      Object3D& mesh);

// The same projection of one point: false when it lies behind the camera.
bool projectToWindow(const vec3f& point, const float* projection, const float* modelView, float windowWidth,
                     float windowHeight, float& x, float& y);
