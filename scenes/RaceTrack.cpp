/*
 * Turns a spline of centre points into a textured road strip and draws it. The constructor lays
 * six points 200 apart up y with a half-width of 13 on each side. The first render builds the
 * mesh: buildRoad walks each spline segment in 20 samples, places a right and a left edge point
 * across the direction of travel, and joins each pair to the next with two triangles. A failed
 * build is reported once, after which the track draws nothing.
 */
#include "RaceTrack.h"

#include <cmath>
#include <cstdio>

RaceTrack::RaceTrack() {
    for (int i = 0; i < 6; i++) {
        // The centre line runs from y 0 to 1000 at z -2.
        spline.addPoint(0.0f, 200.0f * static_cast<float>(i), -2.0f);
        leftWidths.push_back(13.0f);
        rightWidths.push_back(13.0f);
    }
    built = false;
}

namespace {

// Moves edge along the line from centre so that it lies at distance `width` in x and y.
void pushTo(vec3f& edge, const vec3f& centre, float width) {
    const float dx = edge.x - centre.x, dy = edge.y - centre.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    edge.x = centre.x + dx * width / length;
    edge.y = centre.y + dy * width / length;
}

float sqrDistXY(const vec3f& a, const vec3f& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

} // namespace

bool RaceTrack::buildRoad() {
    const int count = spline.getNbPoints();
    if (count < 2 || leftWidths.size() < static_cast<size_t>(count) ||
        rightWidths.size() < static_cast<size_t>(count))
        return false;

    const int steps = 20;
    // On the first segment j starts at 1, since t 0 would repeat this point and give no direction.
    vec3f prev = spline.interpolate(0, 0.0f);
    vec3f prevLeft(0.0f, 0.0f, 0.0f), prevRight(0.0f, 0.0f, 0.0f);
    int k = 0;
    const int lastSegment = count - 2;
    for (int i = 0; i <= lastSegment; i++) {
        const int next = (i + 1) % count;
        for (int j = (i == 0 ? 1 : 0); j < steps; j++) {
            const float t = static_cast<float>(j) / static_cast<float>(steps);
            const vec3f c = spline.interpolate(i, t);
            const vec3f d(c.x - prev.x, c.y - prev.y, c.z - prev.z);
            // Widths are blended linearly along the segment. Example: 13 and 9 at t 0.25 give 12.
            const float wl = leftWidths[i] - leftWidths[i] * t + leftWidths[next] * t;
            const float wr = rightWidths[i] - rightWidths[i] * t + rightWidths[next] * t;

            // Edges are placed at prev, the sample before c. A zero step keeps the previous edges'
            // x.
            vec3f left(prevLeft.x, prev.y, prev.z), right(prevRight.x, prev.y, prev.z);
            if (d.x == 0.0f) {
                // Moving straight up +y puts left at -x. Example: prev x 0, width 13 gives left
                // -13 and right 13.
                if (d.y > 0.0f) {
                    left.x = prev.x - wl;
                    right.x = prev.x + wr;
                } else if (d.y < 0.0f) {
                    left.x = prev.x + wl;
                    right.x = prev.x - wr;
                }
            } else {
                // The edges lie on the plane through prev across the direction of travel,
                // one unit to each side in y, then pushed out to the road's half-widths.
                const float g = d.x > 0.0f ? 1.0f : -1.0f;
                // The plane through prev with normal d is solved for x at one unit above and below
                // prev.y. pushTo then scales each edge out to its width in x and y, while z stays
                // prev.z.
                const float w = -(d.x * prev.x + d.y * prev.y + d.z * prev.z);
                left.y = prev.y + g;
                right.y = prev.y - g;
                left.x = (-d.y * left.y - d.z * left.z - w) / d.x;
                right.x = (-d.y * right.y - d.z * right.z - w) / d.x;
                pushTo(left, prev, wl);
                pushTo(right, prev, wr);
            }

            // Right is added before left, so vertex k is right and k+1 is left.
            roadMesh.addPoint(right.x, right.y, right.z);
            roadMesh.addPoint(left.x, left.y, left.z);
            roadMesh.addColor(1.0f, 1.0f, 1.0f);
            roadMesh.addColor(1.0f, 1.0f, 1.0f);
            // The last pair has no following pair to join, so it gets no triangles.
            const bool lastStep = i == lastSegment && j == steps - 1;
            if (!lastStep) {
                // The quad to the next pair is split along one of two diagonals, chosen by which
                // edge moved less since the previous sample.
                if (sqrDistXY(prevLeft, left) <= sqrDistXY(prevRight, right)) {
                    roadMesh.addIndice(k + 1, k, k + 3);
                    roadMesh.addIndice(k, k + 2, k + 3);
                } else {
                    roadMesh.addIndice(k + 1, k, k + 2);
                    roadMesh.addIndice(k + 1, k + 2, k + 3);
                }
            }
            // v flips between 1 and 0 each sample, so every quad spans the whole texture height,
            // each second one turned over.
            const float v = j % 2 == 1 ? 0.0f : 1.0f;
            roadMesh.addTexCoords(1.0f, v);
            roadMesh.addTexCoords(0.0f, v);
            k += 2;
            prevLeft = left;
            prevRight = right;
            prev = c;
        }
    }
    return true;
}

void RaceTrack::render(World* world, Texture* texture) {
    if (!built) {
        // refused stops both the retry and the repeated message on later frames.
        if (refused) return;
        if (!buildRoad()) {
            std::fprintf(stderr, "RaceTrack: a road needs at least two spline points and a width "
                                 "on each side for every point\n");
            refused = true;
            return;
        }
        roadMesh.genBuffers();
        // The base init runs only after building, placing the road at the origin with the mesh
        // just generated.
        ObjectApp::init(0.0f, 0.0f, 0.0f, &roadMesh, texture);
        built = true;
    }
    ObjectApp::render(world->getMVMat());
}
