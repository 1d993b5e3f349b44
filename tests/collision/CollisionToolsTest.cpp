/*
 * Checks the collision-mesh builder `reTriangulateFromTriangleIntersections`, together with
 * `triangulateAABB` and `equalSegments`. The `build` and `buildReference` helpers run the fast
 * builder and `referenceReTriangulate` while capturing standard output, so printed diagnostics can
 * be compared as text. `expectSameMesh` then compares every vertex list exactly, with no
 * tolerance. The cases cover single boxes, nested, face-sharing and corner-touching boxes,
 * cocircular cut points, seeded random box sets, thin and tilted geometry, and inputs that must be
 * refused. A golden text fixture pins the reference output; it is rewritten from the reference
 * only when an environment variable is set.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CollisionTools.h"
#include "ReferenceBuilder.h"
#include "RoomBoxes.h"

using roomboxes::box;

namespace {

// The path is built from the `KELMAR_SOURCE_DIR` definition, so the fixture is found in the source
// tree whatever the working directory.
const std::string goldenPath =
    std::string(KELMAR_SOURCE_DIR) + "/tests/collision/fixtures/golden-room.mesh.txt";

// Uses the same winding formula as the builder, (b − a) × (c − b), so its sign matches the
// builder's notion of facing. The length is not normalised; the tests use only the sign.
vec3f triangleNormal(const Object3D& mesh, int t) {
    const vec3f& a = mesh.points[mesh.indices[3 * t]];
    const vec3f& b = mesh.points[mesh.indices[3 * t + 1]];
    const vec3f& c = mesh.points[mesh.indices[3 * t + 2]];
    return vec3f::crossProduct(b - a, c - b);
}

// Averages the three corners of triangle t, found through the index list.
vec3f centroid(const Object3D& mesh, int t) {
    vec3f sum;
    for (int i = 0; i < 3; ++i)
        sum += mesh.points[mesh.indices[3 * t + i]];
    return sum / 3.0f;
}

vec3f centre(const AABB& b) {
    return (b.min + b.max) / 2.0f;
}

// Runs the fast builder and returns what it printed on standard output.
std::string build(Object3D& out, std::vector<KelmarCollider>& boxes, std::vector<Object3D>& meshes,
                  bool* ok = nullptr) {
    // Capture is set up here rather than by the caller, so `build` and `buildReference` capture
    // one after the other and never overlap.
    testing::internal::CaptureStdout();
    // Both vectors are passed as raw pointers with the box count, so `meshes` must have at least
    // as many entries as `boxes`.
    const bool result = reTriangulateFromTriangleIntersections(out, boxes.data(), meshes.data(),
                                                               static_cast<int>(boxes.size()));
    if (ok) *ok = result;
    return testing::internal::GetCapturedStdout();
}

std::string buildReference(Object3D& out, std::vector<KelmarCollider>& boxes, std::vector<Object3D>& meshes) {
    testing::internal::CaptureStdout();
    referenceReTriangulate(out, boxes.data(), meshes.data(), static_cast<int>(boxes.size()));
    return testing::internal::GetCapturedStdout();
}

// `getline` strips the newline, so `line` is compared without one; only whole-line matches count.
int countLines(const std::string& text, const std::string& line) {
    int n = 0;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        n += l == line;
    return n;
}

// The overloads let `expectSameList` compare positions, normals and colours with `vec3f ==`, and
// texture coordinates component by component, always exactly.
bool sameVec(const vec3f& a, const vec3f& b) {
    return a == b;
}
bool sameVec(const vec2f& a, const vec2f& b) {
    return a.x == b.x && a.y == b.y;
}

template <class T>
void expectSameList(const std::vector<T>& got, const std::vector<T>& want, const char* what) {
    // An `ASSERT` failure returns only from this helper, so `expectSameMesh` still goes on to
    // check the next list after a mismatch.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_TRUE(sameVec(got[i], want[i])) << what << " differ first at " << i;
}

void expectSameMesh(const Object3D& got, const Object3D& want) {
    expectSameList(got.points, want.points, "points");
    expectSameList(got.texCoords, want.texCoords, "texture coordinates");
    expectSameList(got.normals, want.normals, "normals");
    expectSameList(got.colors, want.colors, "colours");
    EXPECT_EQ(got.indices, want.indices);
}

// The builder's output against the literal reference, including what both print.
void expectMatchesReference(std::vector<KelmarCollider> boxes, std::vector<Object3D> meshes) {
    Object3D fast, reference;
    bool ok = false;
    const std::string fastPrinted = build(fast, boxes, meshes, &ok);
    const std::string referencePrinted = buildReference(reference, boxes, meshes);
    // This is checked only after both builders have run, so the captured texts exist even when the
    // fast builder reports failure.
    ASSERT_TRUE(ok);
    EXPECT_EQ(fastPrinted, referencePrinted);
    expectSameMesh(fast, reference);
}

// The golden fixture: one line per vertex "x y z u v" then one per triangle "a b c", floats
// written with 9 significant digits so they read back bit for bit.
void writeMeshText(const Object3D& mesh, const std::string& path) {
    // Writing to a temporary file and renaming it keeps an interrupted run from leaving a
    // half-written fixture at `path`.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary);
        out << "vertices " << mesh.points.size() << "\n";
        char line[200];
        for (size_t i = 0; i < mesh.points.size(); ++i) {
            const vec3f& p = mesh.points[i];
            const vec2f& t = mesh.texCoords[i];
            // Nine significant digits are enough for any float to read back to the same value.
            // Only points and texture coordinates are stored, not normals or colours.
            std::snprintf(line, sizeof line, "%.9g %.9g %.9g %.9g %.9g\n", p.x, p.y, p.z, t.x, t.y);
            out << line;
        }
        out << "triangles " << mesh.indices.size() / 3 << "\n";
        // The `i + 2` bound ignores a trailing incomplete triangle rather than reading past the
        // index list.
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
            out << mesh.indices[i] << " " << mesh.indices[i + 1] << " " << mesh.indices[i + 2] << "\n";
    }
    std::filesystem::rename(temporary, path);
}

// Returns false if a header word is wrong or the file ends early. Points are appended to `mesh`,
// so it should start empty.
bool readMeshText(const std::string& path, Object3D& mesh) {
    std::ifstream in(path);
    std::string word;
    size_t vertices = 0, triangles = 0;
    if (!(in >> word >> vertices) || word != "vertices") return false;
    for (size_t i = 0; i < vertices; ++i) {
        std::string v[5];
        for (auto& s : v)
            if (!(in >> s)) return false;
        // Each token is converted straight to a float with `strtof`, which reproduces the value
        // `writeMeshText` printed.
        mesh.addPoint(std::strtof(v[0].c_str(), nullptr), std::strtof(v[1].c_str(), nullptr),
                      std::strtof(v[2].c_str(), nullptr));
        mesh.addTexCoords(std::strtof(v[3].c_str(), nullptr), std::strtof(v[4].c_str(), nullptr));
    }
    if (!(in >> word >> triangles) || word != "triangles") return false;
    for (size_t i = 0; i < triangles; ++i) {
        int a, b, c;
        if (!(in >> a >> b >> c)) return false;
        mesh.addIndice(a, b, c);
    }
    return true;
}

} // namespace

// `triangulateAABB` writes 12 unshared triangles in a fixed face order. This test rebuilds that
// order from the tables below and checks every corner, colour, texture coordinate and index.
TEST(TriangulateAABB, CornersColoursAndTextureCoordinatesFollowTheFaceTable) {
    const AABB b(vec3f(1.0f, 2.0f, 3.0f), vec3f(4.0f, 6.0f, 9.0f));
    const float xs[2] = {1.0f, 4.0f}, ys[2] = {2.0f, 6.0f}, zs[2] = {3.0f, 9.0f};
    // Corners as (x, y, z) choices of min (0) or max (1), three per triangle.
    const char* corners = "000 001 101 000 101 100 "
                          "100 101 111 100 111 110 "
                          "110 111 011 110 011 010 "
                          "010 011 001 010 001 000 "
                          "010 000 110 110 000 100 "
                          "001 011 111 001 111 101";
    // Texture coordinates per face pair: the axes used, then (u, v) choices per vertex.
    struct UVs {
        int uAxis, vAxis;
        const char* picks;
    };
    // Each face pair uses two axes for u and v, and each coordinate is the chosen box coordinate
    // divided by 20. For example, vertex 0 uses axes x and z with pick "00", giving u = 1/20 =
    // 0.05 and v = 3/20 = 0.15. The fifth entry lists its picks in a different order.
    const UVs faceUVs[6] = {{0, 2, "00 01 11 00 11 10"}, {1, 2, "00 01 11 00 11 10"},
                            {0, 2, "00 01 11 00 11 10"}, {1, 2, "00 01 11 00 11 10"},
                            {0, 1, "01 00 11 11 00 10"}, {0, 1, "00 01 11 00 11 10"}};
    const float* axes[3] = {xs, ys, zs};

    for (bool inside : {true, false}) {
        SCOPED_TRACE(inside ? "water box" : "solid box");
        Object3D mesh;
        // A vertex that is already present checks that new indices start at the current vertex
        // count, here 1, rather than at 0.
        mesh.addPoint(7.0f, 7.0f, 7.0f); // vertices already there shift the indices
        mesh.addColor(0.0f, 0.0f, 0.0f);
        mesh.addTexCoords(0.0f, 0.0f);
        triangulateAABB(b, mesh, inside);
        ASSERT_EQ(mesh.points.size(), 37u);
        ASSERT_EQ(mesh.colors.size(), 37u);
        ASSERT_EQ(mesh.texCoords.size(), 37u);
        ASSERT_EQ(mesh.indices.size(), 36u);
        for (int v = 0; v < 36; ++v) {
            // Each corner entry is three digits plus a space, hence the stride of 4.
            const char* c = corners + 4 * v;
            EXPECT_TRUE(mesh.points[1 + v] == vec3f(xs[c[0] - '0'], ys[c[1] - '0'], zs[c[2] - '0']))
                << "vertex " << v;
            EXPECT_TRUE(mesh.colors[1 + v] == vec3f(1.0f, 1.0f, 1.0f));
            const UVs& f = faceUVs[v / 6];
            // Each pick entry is two digits plus a space, hence the stride of 3 within the face's
            // six vertices.
            const char* p = f.picks + 3 * (v % 6);
            EXPECT_EQ(mesh.texCoords[1 + v].x, axes[f.uAxis][p[0] - '0'] / 20.0f) << "vertex " << v;
            EXPECT_EQ(mesh.texCoords[1 + v].y, axes[f.vAxis][p[1] - '0'] / 20.0f) << "vertex " << v;
        }
        for (int t = 0; t < 12; ++t) {
            const int first = 1 + 3 * t;
            EXPECT_EQ(mesh.indices[3 * t], first);
            // Water boxes keep the table order, while solid boxes swap the second and third
            // corners, which reverses the winding.
            EXPECT_EQ(mesh.indices[3 * t + 1], inside ? first + 1 : first + 2);
            EXPECT_EQ(mesh.indices[3 * t + 2], inside ? first + 2 : first + 1);
            // Water faces look into the box, solid faces out of it.
            const float towardsCentre =
                vec3f::dotProduct(triangleNormal(mesh, t), centre(b) - centroid(mesh, t));
            EXPECT_EQ(towardsCentre > 0.0f, inside) << "triangle " << t;
        }
    }
}

// Every case is checked with its lists in both orders, so the test also requires `equalSegments`
// to be symmetric.
TEST(EqualSegments, MatchesASegmentInEitherDirection) {
    const vec3f o(0, 0, 0), x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    using List = std::vector<std::pair<vec3f, vec3f>>;
    struct Case {
        List a, b;
        bool expected;
    };
    const Case cases[] = {
        {{{o, x}}, {{x, o}}, true},                 // reversed
        {{{o, x}}, {{o, x}}, true},                 // same direction
        {{{o, y}, {o, x}}, {{z, y}, {x, o}}, true}, // any pair of the lists
        {{{o, x}}, {{o, y}}, false},                // one shared end is not enough
        {{{o, x}}, {{x, y}}, false},                // nor an end meeting a start
        {{}, {{o, x}}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(equalSegments(c.a, c.b), c.expected);
        EXPECT_EQ(equalSegments(c.b, c.a), c.expected);
    }
}

// The lone water box is checked against its own mesh. Texture coordinates get a tolerance because
// the builder recomputes them from ray–plane intersections instead of copying them.
TEST(ReTriangulate, SingleWaterBoxGivesItsOwnInwardTriangles) {
    std::vector<KelmarCollider> boxes = {box(-1.5f, 2.0f, 0.25f, 3.0f, 7.5f, 4.0f, true)};
    auto meshes = roomboxes::boxMeshes(boxes);
    Object3D out;
    // No output is printed: with one box there is no pair of faces to intersect.
    EXPECT_EQ(build(out, boxes, meshes), "");
    expectSameList(out.points, meshes[0].points, "points");
    ASSERT_EQ(out.texCoords.size(), 36u);
    for (int v = 0; v < 36; ++v) {
        EXPECT_NEAR(out.texCoords[v].x, meshes[0].texCoords[v].x, 1e-6f) << v;
        EXPECT_NEAR(out.texCoords[v].y, meshes[0].texCoords[v].y, 1e-6f) << v;
    }
    ASSERT_EQ(out.normals.size(), 36u);
    for (int t = 0; t < 12; ++t) {
        // Output vertices are never shared, so triangle t always uses vertices 3t, 3t + 1 and 3t +
        // 2.
        EXPECT_EQ(out.indices[3 * t], 3 * t);
        EXPECT_GT(vec3f::dotProduct(out.normals[3 * t], centre(boxes[0].aabb) - centroid(out, t)), 0.0f);
    }
}

// A solid triangle is kept only if its centroid lies strictly inside some other box that is water.
// With no other box, everything goes, and the builder clears `out` first.
TEST(ReTriangulate, SingleSolidBoxGivesNothing) {
    std::vector<KelmarCollider> boxes = {box(0, 0, 0, 2, 3, 4, false)};
    auto meshes = roomboxes::boxMeshes(boxes);
    Object3D out;
    out.addPoint(1, 1, 1); // whatever was there goes
    build(out, boxes, meshes);
    EXPECT_TRUE(out.points.empty());
    EXPECT_TRUE(out.indices.empty());
}

TEST(ReTriangulate, SolidBoxInsideWaterKeepsBothBoxesFacingTheWater) {
    std::vector<KelmarCollider> boxes = {box(0, 0, 0, 10, 10, 10, true), box(3, 4, 2, 6, 7, 5, false)};
    auto meshes = roomboxes::boxMeshes(boxes);
    Object3D out;
    EXPECT_EQ(build(out, boxes, meshes), "");
    // The boxes do not touch, so nothing is cut: 12 triangles from each box, in box order and then
    // face order.
    ASSERT_EQ(out.getFaceCount(), 24u);
    for (int t = 0; t < 24; ++t) {
        const Object3D& from = meshes[t / 12];
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(out.points[3 * t + i] == from.points[from.indices[3 * (t % 12) + i]])
                << "triangle " << t;
        // Both boxes' faces are seen from the water between them.
        const float towardsSolid =
            vec3f::dotProduct(out.normals[3 * t], centre(boxes[1].aabb) - centroid(out, t));
        // The outer water box's faces look inward, towards the solid box (positive dot product).
        // The solid box's faces look outward, away from its own centre (negative).
        EXPECT_EQ(towardsSolid < 0.0f, t >= 12) << "triangle " << t;
    }
}

TEST(ReTriangulate, WaterBoxesSharingAFaceKeepEveryFaceAndMakeNoCuts) {
    std::vector<KelmarCollider> boxes = {box(0, 0, 0, 2, 2, 2, true), box(2, 0, 0, 4, 2, 2, true)};
    auto meshes = roomboxes::boxMeshes(boxes);
    Object3D out;
    build(out, boxes, meshes);
    // Every box triangle survives, the two on the shared plane x = 2 included, and nothing else
    // appears (repeats of a box triangle are allowed).
    std::vector<std::array<vec3f, 3>> boxTriangles;
    for (const Object3D& m : meshes)
        for (unsigned t = 0; t < m.getFaceCount(); ++t)
            boxTriangles.push_back(
                {m.points[m.indices[3 * t]], m.points[m.indices[3 * t + 1]], m.points[m.indices[3 * t + 2]]});
    // A match allows any rotation of the corners but not a reversal, so winding is checked as well
    // as position.
    auto sameCorners = [](const vec3f* p, const std::array<vec3f, 3>& q) {
        for (int r = 0; r < 3; ++r)
            if (p[0] == q[r] && p[1] == q[(r + 1) % 3] && p[2] == q[(r + 2) % 3]) return true;
        return false;
    };
    std::vector<int> seen(boxTriangles.size(), 0);
    for (unsigned t = 0; t < out.getFaceCount(); ++t) {
        bool known = false;
        for (size_t k = 0; k < boxTriangles.size(); ++k)
            if (sameCorners(&out.points[3 * t], boxTriangles[k])) {
                seen[k]++;
                known = true;
            }
        EXPECT_TRUE(known) << "triangle " << t << " is not a box triangle";
    }
    for (size_t k = 0; k < seen.size(); ++k)
        EXPECT_GT(seen[k], 0) << "box triangle " << k << " was dropped";
}

TEST(ReTriangulate, BoxesTouchingInOneCornerReportItAndStayUncut) {
    std::vector<KelmarCollider> boxes = {box(0, 0, 0, 1, 1, 1, true), box(1, 1, 1, 2, 2, 2, true)};
    auto meshes = roomboxes::boxMeshes(boxes);
    Object3D out;
    const std::string printed = build(out, boxes, meshes);
    // The boxes meet at a single point, so each intersecting face pair yields one distinct hit
    // point. Such a pair is reported as "Impossible!" and skipped.
    EXPECT_GT(countLines(printed, "Impossible!"), 0);
    // Every printed line must be that message and nothing else.
    EXPECT_EQ(countLines(printed, "Impossible!"),
              static_cast<int>(std::count(printed.begin(), printed.end(), '\n')));
    // No cut is made, and neither box's centroids lie strictly inside the other box, so the output
    // is both boxes' points, in order.
    std::vector<vec3f> both = meshes[0].points;
    both.insert(both.end(), meshes[1].points.begin(), meshes[1].points.end());
    expectSameList(out.points, both, "points");
}

// A face cut at the four corners of a rectangle: the corners lie on one circle, the circle test
// gives 0 and rejects nothing, so the triangles of both diagonals are kept.
TEST(ReTriangulate, CocircularCutPointsKeepBothDiagonals) {
    // One face in the plane z = 0, and two upright cutter triangles in a second mesh.
    Object3D face, cutters;
    face.addPoint(0, 0, 0);
    face.addPoint(10, 0, 0);
    face.addPoint(0, 10, 0);
    face.addIndice(0, 1, 2);
    // Two upright triangles standing on the face's plane along y = 1.3 and y = 2.9, their feet at
    // x = 1.1 and x = 3.7, so each cuts the face in exactly those two points. Coordinates that are
    // not exact in binary make the circle test land a rounding error away from 0, either side.
    for (float y : {1.3f, 2.9f}) {
        // `n` offsets the second cutter's indices past the first cutter's three vertices.
        const int n = static_cast<int>(cutters.getVertexCount());
        cutters.addPoint(1.1f, y, 0);
        cutters.addPoint(3.7f, y, 0);
        cutters.addPoint(2.0f, y, 1);
        cutters.addIndice(n, n + 1, n + 2);
    }
    // Texture coordinates are added for every vertex because the builder refuses meshes that lack
    // them.
    for (Object3D* m : {&face, &cutters})
        for (unsigned i = 0; i < m->getVertexCount(); ++i)
            m->addTexCoords(m->points[i].x / 20.0f, m->points[i].y / 20.0f);
    // Boxes far away: nothing is dropped.
    std::vector<KelmarCollider> boxes = {box(100, 100, 100, 101, 101, 101, true),
                                         box(200, 200, 200, 201, 201, 201, true)};
    std::vector<Object3D> meshes = {face, cutters};
    Object3D out;
    build(out, boxes, meshes);

    const vec3f r[4] = {vec3f(1.1f, 1.3f, 0), vec3f(3.7f, 1.3f, 0), vec3f(3.7f, 2.9f, 0),
                        vec3f(1.1f, 2.9f, 0)};
    // The four rectangle corners, split along both diagonals, give four distinct triangles.
    const int expected[4][3] = {{0, 1, 2}, {0, 2, 3}, {0, 1, 3}, {1, 2, 3}};
    for (const auto& e : expected) {
        int found = 0;
        for (unsigned t = 0; t < out.getFaceCount(); ++t) {
            int matches = 0;
            for (int i = 0; i < 3; ++i)
                for (int k = 0; k < 3; ++k)
                    matches += out.points[3 * t + i] == r[e[k]];
            found += matches == 3;
        }
        EXPECT_EQ(found, 1) << "triangle " << e[0] << e[1] << e[2];
    }
    expectMatchesReference(boxes, meshes);
}

TEST(ReTriangulate, GoldenRoomMatchesTheCheckedInMesh) {
    auto boxes = roomboxes::goldenRoom();
    auto meshes = roomboxes::boxMeshes(boxes);
    Object3D reference;
    buildReference(reference, boxes, meshes);
    // The fixture comes from the reference; rewrite it only when the algorithm itself changes.
    if (std::getenv("KELMAR_WRITE_COLLISION_FIXTURE")) writeMeshText(reference, goldenPath);

    Object3D golden;
    ASSERT_TRUE(readMeshText(goldenPath, golden)) << goldenPath << " is missing or malformed";
    Object3D fast;
    build(fast, boxes, meshes);
    // This keeps an empty or truncated fixture from making the list comparisons pass trivially.
    ASSERT_GT(golden.getFaceCount(), 0u);
    expectSameList(fast.points, golden.points, "points");
    expectSameList(fast.texCoords, golden.texCoords, "texture coordinates");
    EXPECT_EQ(fast.indices, golden.indices);
    // Normals and colours are not in the fixture, so they are checked against the live reference
    // instead.
    expectSameMesh(fast, reference);
}

TEST(ReTriangulate, GeneratedBoxSetsMatchTheReference) {
    struct Set {
        uint32_t seed;
        int count;
        float step;
    };
    // Grid steps of 1 and 0.5 give exact corners and many touching faces; 0.1 gives corners that
    // are not exact in binary, so cut points depend on rounding.
    const Set sets[] = {{1, 5, 1.0f}, {2, 6, 0.5f}, {3, 6, 0.5f}, {4, 5, 0.1f},
                        {5, 6, 0.1f}, {6, 4, 2.0f}, {7, 9, 0.5f}, {8, 9, 0.1f}};
    for (const Set& s : sets) {
        SCOPED_TRACE("seed " + std::to_string(s.seed));
        auto boxes = roomboxes::randomBoxes(s.seed, s.count, s.step);
        expectMatchesReference(boxes, roomboxes::boxMeshes(boxes));
    }
}

// `meshes[3]` is replaced by the tilted triangle while collider 3 keeps its far-away box. The
// triangle is therefore a cutter whose centroid lies in no other box.
TEST(ReTriangulate, ThinAndTiltedGeometryMatchesTheReference) {
    // A thin slab and a thin wall cutting a water box, and a tilted triangle crossing it, so
    // faces with arbitrary normals take the general rotation.
    std::vector<KelmarCollider> boxes = {
        box(0, 0, 0, 10, 10, 10, true), box(-1, -1, 4.9f, 11, 11, 5.0f, false),
        box(3.3f, -2, -2, 3.31f, 12, 7, false), box(20, 20, 20, 21, 21, 21, true)};
    auto meshes = roomboxes::boxMeshes(boxes);
    Object3D tilted;
    tilted.addPoint(-2, 1, 1);
    tilted.addPoint(12, 3, 9);
    tilted.addPoint(4, 12, 2);
    tilted.addIndice(0, 1, 2);
    tilted.addTexCoords(0, 0);
    tilted.addTexCoords(1, 0);
    tilted.addTexCoords(0, 1);
    meshes[3] = tilted;
    expectMatchesReference(boxes, meshes);
}

TEST(ReTriangulate, MoreVerticesThanIndicesAddressIsRefusedWithOneLine) {
    // 21 846 separate triangles need 65 538 vertices, two more than 16-bit indices address.
    Object3D many;
    // 21846 × 3 = 65538 vertices, two more than 65536.
    for (int t = 0; t < 21846; ++t) {
        const float x = static_cast<float>(t % 200), y = static_cast<float>(t / 200);
        many.addPoint(x, y, 0);
        many.addPoint(x + 0.5f, y, 0);
        many.addPoint(x, y + 0.5f, 0);
        many.addIndice(3 * t, 3 * t + 1, 3 * t + 2);
        for (int i = 0; i < 3; ++i)
            many.addTexCoords(0, 0);
    }
    std::vector<KelmarCollider> boxes = {box(0, 0, -1, 1, 1, 1, true)};
    std::vector<Object3D> meshes = {many};
    Object3D out;
    // The refusal goes to standard error as exactly one line that names the 65536 limit, and `out`
    // stays empty.
    testing::internal::CaptureStderr();
    bool ok = true;
    build(out, boxes, meshes, &ok);
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ok);
    EXPECT_TRUE(out.points.empty());
    EXPECT_NE(error.find("65536"), std::string::npos) << error;
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1);
}

TEST(ReTriangulate, UnusableInputIsRefusedWithOneLine) {
    Object3D broken;
    broken.addPoint(0, 0, 0);
    broken.addPoint(1, 0, 0);
    broken.addTexCoords(0, 0);
    broken.addTexCoords(0, 0);
    // Index 5 lies past the two points.
    broken.addIndice(0, 1, 5); // past the points
    Object3D noUVs;
    // The box mesh has 36 vertices, but its texture coordinates are cut to 10, fewer than the
    // points.
    triangulateAABB(AABB(), noUVs, true);
    noUVs.texCoords.resize(10);

    for (Object3D* bad : {&broken, &noUVs}) {
        std::vector<KelmarCollider> boxes = {box(0, 0, 0, 1, 1, 1, true)};
        std::vector<Object3D> meshes = {*bad};
        Object3D out;
        testing::internal::CaptureStderr();
        bool ok = true;
        build(out, boxes, meshes, &ok);
        const std::string error = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(ok);
        EXPECT_TRUE(out.points.empty());
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    }

    Object3D out;
    testing::internal::CaptureStderr();
    // Null arrays with a nonzero count are refused with a message. With a count of 0 the arrays
    // are never read, and the call succeeds with an empty result.
    EXPECT_FALSE(reTriangulateFromTriangleIntersections(out, nullptr, nullptr, 3));
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(reTriangulateFromTriangleIntersections(out, nullptr, nullptr, 0));
    EXPECT_TRUE(out.points.empty());
}
