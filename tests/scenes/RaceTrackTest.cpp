// The road strip built along the track's spline on the first draw.
#include <gtest/gtest.h>

#include <cmath>

#include "RaceTrack.h"
#include "Renderer.h"

namespace {

// Identity model-view and projection give render a world to draw with and no camera setup.
World identityWorld() {
    World w;
    w.loadIdentityModelView();
    w.loadIdentityProjection();
    return w;
}

float distXY(const vec3f& a, const vec3f& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

TEST(RaceTrack, FirstDrawBuildsTheStraightRoadOnce) {
    RaceTrack track;
    World world = identityWorld();
    Texture road;
    track.position() = vec3f(1, 2, 3);
    track.render(&world, &road);
    const Object3D& mesh = track.roadMesh;
    ASSERT_TRUE(track.built);
    EXPECT_TRUE(mesh.uploaded);
    // 198 vertices make 99 (right, left) pairs, and the 98 gaps between pairs take two triangles
    // each: 196 faces.
    EXPECT_EQ(mesh.getVertexCount(), 198u);
    EXPECT_EQ(mesh.getFaceCount(), 196u);
    EXPECT_EQ(mesh.texCoords.size(), 198u);
    EXPECT_EQ(mesh.colors.size(), 198u);
    EXPECT_EQ(track.getObject3D(), &track.roadMesh);
    EXPECT_EQ(track.getTexture(), &road);
    EXPECT_EQ(track.position(), vec3f(0, 0, 0)) << "the build places the track at the origin";

    // Pairs are (right, left), 26 apart. The strip first runs back from the last point
    // (y = 1000), swinging past y = 0 to y = -36.8, where left is +x, then forward to y = 780,
    // where left is -x.
    for (unsigned i = 0; i < 198; i += 2) {
        const vec3f& r = mesh.points[i];
        const vec3f& l = mesh.points[i + 1];
        EXPECT_FLOAT_EQ(r.y, l.y);
        EXPECT_FLOAT_EQ(r.z, -2);
        // The last pair has no following pair to give the direction of travel, so its width sign
        // is not checked.
        if (i + 2 < 198) {
            EXPECT_FLOAT_EQ(l.x - r.x, mesh.points[i + 2].y < r.y ? 26.0f : -26.0f) << "pair " << i / 2;
        }
        // Odd steps are at v = 0; step 1 opens the first segment and step 0 the later ones.
        const float v = (i / 2) % 2 == 0 ? 0.0f : 1.0f;
        EXPECT_EQ(mesh.texCoords[i].x, 1);
        EXPECT_EQ(mesh.texCoords[i + 1].x, 0);
        EXPECT_EQ(mesh.texCoords[i].y, v) << "pair " << i / 2;
    }
    EXPECT_FLOAT_EQ(mesh.points[0].y, 1000);
    EXPECT_NEAR(mesh.points[196].y, 780, 1);
    EXPECT_NEAR(mesh.points[48].y, -36.8f, 0.01f);
    // Points 46 to 49 are pairs 23 and 24. Pair 24, at y = -36.8, is where the strip turns, so its
    // left edge swaps from +x to -x.
    EXPECT_EQ(mesh.points[47].x - mesh.points[46].x, 26) << "heading down to the turning point";
    EXPECT_EQ(mesh.points[49].x - mesh.points[48].x, -26) << "heading up again";
    // Every index must name one of the 198 vertices.
    for (uint16_t index : mesh.indices)
        EXPECT_LT(index, 198);

    // A second render with another texture neither rebuilds the strip nor replaces the texture
    // kept from the first.
    Texture other;
    track.render(&world, &other);
    EXPECT_EQ(mesh.getVertexCount(), 198u);
    EXPECT_EQ(mesh.getFaceCount(), 196u);
    EXPECT_EQ(track.getTexture(), &road);
}

// Around a bend the two edges keep their own widths and stay on their sides.
TEST(RaceTrack, CurvedRoadKeepsEachSideWidth) {
    RaceTrack track;
    track.spline.points.clear();
    track.leftWidths.assign(8, 2.0f);
    track.rightWidths.assign(8, 5.0f);
    for (int i = 0; i < 8; i++) {
        // 0.785398 is a quarter of pi, so the eight points sit 45 degrees apart on a circle of
        // radius 100 about the origin.
        const float a = 0.785398f * static_cast<float>(i);
        track.spline.addPoint(100 * std::cos(a), 100 * std::sin(a), 0);
    }
    ASSERT_TRUE(track.buildRoad());
    const auto& p = track.roadMesh.points;
    ASSERT_EQ(p.size(), 2u * (19 + 6 * 20));
    // The scan starts at pair 1 and stops before the last pair because each pair's direction runs
    // from its midpoint to the next pair's. The widths 2 and 5 add up to 7.
    for (size_t i = 2; i + 2 < p.size(); i += 2) {
        const vec3f mid((p[i].x + p[i + 1].x) / 2, (p[i].y + p[i + 1].y) / 2, 0);
        const vec3f next((p[i + 2].x + p[i + 3].x) / 2, (p[i + 2].y + p[i + 3].y) / 2, 0);
        const float dx = next.x - mid.x, dy = next.y - mid.y;
        const vec3f& r = p[i];
        const vec3f& l = p[i + 1];
        EXPECT_NEAR(distXY(l, r), 7, 1e-3) << "pair " << i / 2;
        // The z part of the cross product of the travel direction with the right-to-left vector is
        // positive when the left edge lies anticlockwise, that is, left of travel.
        EXPECT_GT(dx * (l.y - r.y) - dy * (l.x - r.x), 0) << "left edge on the left, pair " << i / 2;
    }
}

TEST(RaceTrack, ASplineThatCannotMakeARoadDrawsNothing) {
    World world = identityWorld();
    struct Case {
        const char* what;
        int points;
        size_t widths;
    } cases[] = {{"one point", 1, 1}, {"too few widths", 6, 5}};
    for (const Case& c : cases) {
        RaceTrack track;
        // resize leaves one default point, or six points with only five left widths, for render to
        // refuse.
        track.spline.points.resize(c.points);
        track.leftWidths.resize(c.widths);
        testing::internal::CaptureStderr();
        track.render(&world, nullptr);
        track.render(&world, nullptr);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(track.built) << c.what;
        EXPECT_EQ(track.roadMesh.getVertexCount(), 0u) << c.what;
        EXPECT_NE(err.find("RaceTrack: a road needs"), std::string::npos) << c.what;
        // Two renders but one complaint: the first newline being the last character means exactly
        // one line was printed.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line, " << c.what;
    }
}

} // namespace
