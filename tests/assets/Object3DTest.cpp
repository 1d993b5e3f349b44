/*
 * Checks Object3D meshes in several areas. It covers loading either the JSON "model" member or a
 * binary layout, with the reader chosen by the path, and saving back to JSON. It also covers the
 * built-in shapes, both ways of computing normals, ray hits against a placed mesh, and GPU upload
 * through the Renderer. The file tests capture standard output and error, because a load reports
 * each problem as one line on standard error that must equal lastError. A file that does not
 * parse, or one that lacks "model", leaves the mesh as it was, while a missing file or a bad count
 * or index empties it. The GPU test follows which Object3D owns a vertex input handle through
 * copies and moves.
 */
#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "AssetsTestUtil.h"
#include "Object3D.h"
#include "Renderer.h"

namespace {

// Two triangles over four vertices, with a trailing value the stop-when-done parse must ignore.
const char* squareJSON = R"({"model": {
  "vertices": [{"x": 0, "y": 0, "z": 0}, {"x": 0, "y": 1, "z": 0}, {"x": 1, "y": 0, "z": 0}, {"x": 1, "y": 1, "z": 0.5}],
  "uvs": [{"u": 0, "v": 0}, {"u": 0, "v": 1}, {"u": 1, "v": 0}, {"u": 1, "v": 1}],
  "colors": [{"r": 1, "g": 0, "b": 0}, {"r": 0, "g": 1, "b": 0}, {"r": 0, "g": 0, "b": 1}, {"r": 0.25, "g": 0.5, "b": 0.75}],
  "indices": [{"a": 0, "b": 2, "c": 1}, {"a": 1, "b": 2, "c": 3}]%s
}, "animations": []} trailing garbage)";

// Inserts extra, such as a "normals" member, into the model object right after "indices".
std::string squareWith(const std::string& extra) {
    std::string text = squareJSON;
    text.replace(text.find("%s"), 2, extra);
    return text;
}

// Compares each component within the tolerance; the default of 1e-6 suits values computed in
// float.
void expectVec(const vec3f& v, float x, float y, float z, float tolerance = 1e-6f) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

// True when all five lists are empty, which is the state a refused file must leave.
bool isEmpty(const Object3D& m) {
    return m.points.empty() && m.colors.empty() && m.indices.empty() && m.texCoords.empty() &&
           m.normals.empty();
}

} // namespace

// Vertex 0 belongs only to the flat triangle (0, 2, 1), so it gets +z. Vertex 3 belongs only to
// (1, 2, 3); the edges from vertex 1, (1, -1, 0) and (1, 0, 0.5), cross to (-0.5, -0.5, 1), and
// dividing by its length sqrt(1.5) gives (-0.408, -0.408, 0.816).
TEST(Object3DFiles, JsonWithoutNormalsGetsSmoothNormals) {
    TempDir dir;
    Object3D mesh;
    ASSERT_TRUE(mesh.load(dir.write("square.json", squareWith(""))));
    ASSERT_EQ(mesh.getVertexCount(), 4u);
    ASSERT_EQ(mesh.getFaceCount(), 2u);
    // Each triangle's a, b and c are flattened in that order into one index list.
    EXPECT_EQ(mesh.indices, (std::vector<uint16_t>{0, 2, 1, 1, 2, 3}));
    expectVec(mesh.points[3], 1, 1, 0.5f);
    EXPECT_FLOAT_EQ(mesh.texCoords[1].y, 1);
    expectVec(mesh.colors[3], 0.25f, 0.5f, 0.75f);
    ASSERT_EQ(mesh.normals.size(), 4u);
    expectVec(mesh.normals[0], 0, 0, 1);                                 // only in the flat triangle
    expectVec(mesh.normals[3], -0.40824829f, -0.40824829f, 0.81649658f); // only in the raised triangle
    EXPECT_TRUE(mesh.lastError.empty());
}

// Every list keeps the length the file gives it; an absent list is empty and an absent corner is 0.
// Shorter lists are padded on the way to the GPU, so such a mesh still uploads.
TEST(Object3DFiles, JsonListsAreTakenAtTheirOwnLengths) {
    TempDir dir;
    const std::string normals =
        R"(, "normals": [{"x": 0, "y": 0, "z": -1}, {"x": 1, "y": 0, "z": 0}, {"x": 0, "y": 1, "z": 0}, {"x": 0, "y": 0, "z": 2}])";
    // Given normals are kept exactly as written, including the length-2 normal, and are not
    // recomputed or normalised.
    Object3D given(dir.write("square.json", squareWith(normals)));
    ASSERT_EQ(given.normals.size(), 4u);
    expectVec(given.normals[0], 0, 0, -1);
    expectVec(given.normals[3], 0, 0, 2);

    Object3D mesh;
    // A missing x, y or z reads as 0, so {b: 2, c: 1} gives the indices 0, 2, 1. Five normals over
    // three vertices are kept as given.
    ASSERT_TRUE(mesh.load(dir.write("sparse.json", R"({"model": {
        "vertices": [{"x": 0}, {"x": 1}, {"x": 2}],
        "indices": [{"a": 2, "b": 1}, {"b": 2, "c": 1}],
        "normals": [{"z": 1}, {"z": -1}, {"x": 1}, {"y": 1}, {"y": -1}]}})")))
        << mesh.lastError;
    EXPECT_TRUE(mesh.lastError.empty());
    EXPECT_EQ(mesh.getVertexCount(), 3u);
    EXPECT_TRUE(mesh.colors.empty());
    EXPECT_TRUE(mesh.texCoords.empty());
    EXPECT_EQ(mesh.indices, (std::vector<uint16_t>{2, 1, 0, 0, 2, 1}));
    ASSERT_EQ(mesh.normals.size(), 5u);
    expectVec(mesh.normals[4], 0, -1, 0);

    Object3D fewerNormals;
    ASSERT_TRUE(fewerNormals.load(dir.write("fewer.json", squareWith(R"(, "normals": [{"z": 1}])"))));
    EXPECT_EQ(fewerNormals.normals.size(), 1u);
    EXPECT_EQ(fewerNormals.colors.size(), 4u);
    // One normal for four vertices still uploads, and so does the sparse mesh with no colours or
    // uvs at all.
    EXPECT_TRUE(fewerNormals.genBuffers()) << fewerNormals.lastError;
    EXPECT_TRUE(mesh.genBuffers()) << mesh.lastError;
}

// The mesh keeps what it held: a file that does not parse is reported, one without "model" is not.
TEST(Object3DFiles, JsonWithoutModelOrNotParsingKeepsTheMesh) {
    // The nesting 300000 deep must come back as an ordinary parse error. A "model" that is not an
    // object counts the same as no model.
    struct Case {
        const char* name;
        std::string bytes;
        const char* problem; // null: success without a line
    } cases[] = {
        {"does not parse", R"({"model": {"vertices": [)", "not valid JSON"},
        {"nested too deep to parse", R"({"model": )" + std::string(300000, '['), "not valid JSON"},
        {"no model", R"({"collider": {}})", nullptr},
        {"model not an object", R"({"model": 3})", nullptr},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write("other.json", c.bytes);
        Object3D mesh;
        // The mesh starts as a quad with normals, so keeping its lists shows up as unchanged sizes
        // after the load.
        mesh.quad();
        mesh.computeNormalsFromFaces();
        Object3D before = mesh;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const bool ok = mesh.load(path);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(mesh.points.size(), before.points.size());
        EXPECT_EQ(mesh.indices, before.indices);
        EXPECT_EQ(mesh.colors.size(), before.colors.size());
        EXPECT_EQ(mesh.texCoords.size(), before.texCoords.size());
        EXPECT_EQ(mesh.normals.size(), before.normals.size());
        EXPECT_EQ(out, "");
        if (c.problem) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(mesh.lastError.rfind(path + ": ", 0), 0u) << mesh.lastError;
            EXPECT_NE(mesh.lastError.find(c.problem), std::string::npos) << mesh.lastError;
            EXPECT_EQ(err, mesh.lastError + "\n");
        } else {
            EXPECT_TRUE(ok);
            EXPECT_TRUE(mesh.lastError.empty()) << mesh.lastError;
            EXPECT_EQ(err, "");
        }
    }
}

// The extra document's members are written beside "model", and the file is indented with tabs.
// Reading it back must match within 1e-9, which is far below a float's spacing near 1, so every
// value, including 0.1234567 and the hand-set normal, must come back unchanged.
TEST(Object3DFiles, WriteThenReadGivesTheSameLists) {
    TempDir dir;
    Object3D original(dir.write("square.json", squareWith("")));
    original.points[2].x = 0.1234567f;
    original.normals[1] = vec3f(0.3f, -0.4f, 0.8660254f);

    rapidjson::Document extra(rapidjson::kObjectType);
    extra.AddMember("fingerprint", "abc123", extra.GetAllocator());
    const std::string out = dir.file("written.mesh.json");
    ASSERT_TRUE(original.saveToJSON(out, &extra));

    const std::string text = readFile(out);
    EXPECT_NE(text.find("\n\t\"model\": {\n\t\t\"vertices\": ["), std::string::npos) << text.substr(0, 80);
    EXPECT_NE(text.find("\"fingerprint\": \"abc123\""), std::string::npos);
    // No temporary is left next to the file (its name carries the writer's process id).
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(out).parent_path()))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();

    Object3D copy;
    ASSERT_TRUE(copy.load(out));
    ASSERT_EQ(copy.points.size(), original.points.size());
    ASSERT_EQ(copy.normals.size(), original.normals.size());
    EXPECT_EQ(copy.indices, original.indices);
    for (size_t i = 0; i < original.points.size(); ++i) {
        expectVec(copy.points[i], original.points[i].x, original.points[i].y, original.points[i].z, 1e-9f);
        expectVec(copy.colors[i], original.colors[i].x, original.colors[i].y, original.colors[i].z, 1e-9f);
        expectVec(copy.normals[i], original.normals[i].x, original.normals[i].y, original.normals[i].z,
                  1e-9f);
        EXPECT_NEAR(copy.texCoords[i].x, original.texCoords[i].x, 1e-9f);
        EXPECT_NEAR(copy.texCoords[i].y, original.texCoords[i].y, 1e-9f);
    }
}

// A NaN coordinate makes the save fail with the path in lastError, and the earlier file must
// remain byte for byte. A directory that does not exist gives "cannot create" after the path.
TEST(Object3DFiles, FailedWriteLeavesThePreviousFileWhole) {
    TempDir dir;
    Object3D good;
    good.quad();
    good.computeNormalsFromFaces();
    const std::string out = dir.file("cache.mesh.json");
    ASSERT_TRUE(good.saveToJSON(out));
    const std::string before = readFile(out);

    Object3D bad = good;
    bad.points[1].y = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(bad.saveToJSON(out));
    EXPECT_NE(bad.lastError.find(out), std::string::npos);
    EXPECT_EQ(readFile(out), before);
    // No temporary is left next to the file (its name carries the writer's process id).
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(out).parent_path()))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();

    EXPECT_FALSE(good.saveToJSON(dir.file("no-such-dir/cache.mesh.json")));
    EXPECT_NE(good.lastError.find("no-such-dir/cache.mesh.json: cannot create"), std::string::npos);
}

// For 3 vertices and 1 triangle the layout needs exactly 110 bytes. What follows that point
// decides the line on standard output: 0 or 1 extra byte prints "pas d'anim", while 2 or more
// print "des anims!". In every case the mesh loads and gets a +z normal, since the triangle lies
// in the x-y plane.
TEST(Object3DFiles, BinaryReadAndTrailingBytes) {
    const std::vector<float> positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const std::vector<float> colors = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const std::vector<float> uvs = {0, 0, 1, 0, 0, 1};
    const std::string exact = binaryMesh(3, 1, positions, colors, uvs, {0, 1, 2});
    struct Case {
        std::string trailing;
        const char* line;
    } cases[] = {{"", "pas d'anim\n"},
                 {"x", "pas d'anim\n"},
                 {"xy", "des anims!\n"},
                 {"animation data", "des anims!\n"}};
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE("trailing bytes: " + std::to_string(c.trailing.size()));
        const std::string path = dir.write("tri.bloc", exact + c.trailing);
        Object3D mesh;
        testing::internal::CaptureStdout();
        const bool ok = mesh.load(path);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
        ASSERT_TRUE(ok);
        ASSERT_EQ(mesh.getVertexCount(), 3u);
        EXPECT_EQ(mesh.indices, (std::vector<uint16_t>{0, 1, 2}));
        expectVec(mesh.points[1], 1, 0, 0);
        expectVec(mesh.colors[2], 0, 0, 1);
        EXPECT_FLOAT_EQ(mesh.texCoords[2].y, 1);
        ASSERT_EQ(mesh.normals.size(), 3u);
        expectVec(mesh.normals[0], 0, 0, 1);
    }
}

// ".json" counts only from the second character on: a file named ".json" is binary.
TEST(Object3DFiles, PathRuleChoosesTheReader) {
    TempDir dir;
    const std::string bytes = binaryMesh(3, 1, {0, 0, 0, 1, 0, 0, 0, 1, 0}, std::vector<float>(9, 1.0f),
                                         std::vector<float>(6, 0.0f), {0, 1, 2});
    const auto previous = std::filesystem::current_path();
    // Working from inside the directory makes the bare names the exact paths given to load; the
    // previous directory is restored at the end.
    std::filesystem::current_path(dir.path);
    dir.write(".json", bytes);
    dir.write("x.json.bloc", bytes);
    dir.write("ship.bloc", bytes);
    struct Case {
        const char* path;
        bool readsAsBinary;
    } cases[] = {{".json", true}, {"ship.bloc", true}, {"x.json.bloc", false}};
    // x.json.bloc contains ".json" from its second character on, so it goes to the JSON reader and
    // fails on the binary bytes. The file named ".json" has it only at the first character, and
    // ship.bloc has none, so both read as binary.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Object3D mesh;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(mesh.load(c.path), c.readsAsBinary);
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(mesh.getVertexCount(), c.readsAsBinary ? 3u : 0u);
    }
    std::filesystem::current_path(previous);
}

// Each case starts from a quad so that emptying is visible. A failed load must clear all five
// lists, print nothing on standard output, and print one line on standard error that starts with
// the path. The 65536 limit is the number of vertices that 16-bit indices can address (0 to
// 65535), so 65537 is one too many in both the binary header and the JSON list.
TEST(Object3DFiles, BadFilesLeaveTheMeshEmptyWithOneLine) {
    const std::vector<float> tri = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const std::vector<float> uv3 = {0, 0, 1, 0, 0, 1};
    std::string hugeJSON = R"({"model": {"vertices": [)";
    for (int i = 0; i < 65537; ++i)
        hugeJSON += i ? ",{}" : "{}";
    hugeJSON += "]}}";
    // A header that alone claims 65537 vertices; the error names this count rather than the
    // missing data.
    std::string overCount = binaryMesh(65537, 0, {}, {}, {}, {});

    struct Case {
        const char* name;
        const char* file;
        std::string bytes; // not written when empty
        const char* problem;
    } cases[] = {
        {"missing file", "absent.json", "", "cannot open"},
        {"missing binary file", "absent.bloc", "", "cannot open"},
        {"binary shorter than its header", "short.bloc", std::string("\3\0\0", 3), "header"},
        {"binary shorter than its counts", "short.bloc", binaryMesh(3, 1, tri, tri, uv3, {0, 1}), "need 110"},
        {"binary index at the vertex count", "bad.bloc", binaryMesh(3, 1, tri, tri, uv3, {0, 1, 3}),
         "uses vertex 3, at or beyond the vertex count 3"},
        {"binary over 65536 vertices", "huge.bloc", overCount, "65537 vertices, more than 65536"},
        {"JSON index at the vertex count", "index.json",
         R"({"model": {"vertices": [{}, {}, {}], "uvs": [{}, {}, {}], "colors": [{}, {}, {}],
             "indices": [{"a": 0, "b": 1, "c": 2}, {"a": 0, "b": 3, "c": 1}]}})",
         "\"indices\"[1].\"b\" is 3, at or beyond the vertex count 3"},
        {"JSON negative index", "negative.json",
         R"({"model": {"vertices": [{}], "uvs": [{}], "colors": [{}], "indices": [{"a": -1, "b": 0, "c": 0}]}})",
         "\"indices\"[0].\"a\" is not an unsigned integer"},
        {"JSON over 65536 vertices", "huge.json", hugeJSON, "65537 entries, more than 65536"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.bytes.empty() ? dir.file(c.file) : dir.write(c.file, c.bytes);
        Object3D mesh;
        mesh.quad();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const bool ok = mesh.load(path);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(ok);
        EXPECT_TRUE(isEmpty(mesh));
        EXPECT_EQ(mesh.lastError.rfind(path + ": ", 0), 0u) << mesh.lastError;
        EXPECT_NE(mesh.lastError.find(c.problem), std::string::npos) << mesh.lastError;
        EXPECT_EQ(err, mesh.lastError + "\n");
        EXPECT_EQ(out, "");
        if (c.bytes.empty()) std::filesystem::remove(path);
    }
}

// Here cylinder(1, 4, 2) gives 4 segments of two points each, 2i at z 0 and 2i + 1 at z 2, on a
// radius-1 circle, plus points 8 and 9, with 9 at (0, 0, 2): 10 points in all. Each segment adds
// two side triangles and one triangle per cap, 4 * 4 = 16, and no normals are made.
TEST(Object3DShapes, CylinderCountsAndWrap) {
    Object3D mesh;
    mesh.cylinder(1, 4, 2);
    EXPECT_EQ(mesh.points.size(), 10u);
    EXPECT_EQ(mesh.texCoords.size(), 10u);
    EXPECT_EQ(mesh.colors.size(), 10u);
    EXPECT_TRUE(mesh.normals.empty());
    ASSERT_EQ(mesh.getFaceCount(), 16u);
    // The last segment's side triangles close the ring on vertices 0 and 1.
    const std::vector<uint16_t> last(mesh.indices.begin() + 12 * 3, mesh.indices.end());
    EXPECT_EQ(last, (std::vector<uint16_t>{6, 7, 0, 7, 1, 0, 6, 0, 8, 7, 9, 1}));
    expectVec(mesh.points[0], 0, 1, 0);
    expectVec(mesh.points[3], 1, 0, 2);
    expectVec(mesh.points[9], 0, 0, 2);
    EXPECT_NEAR(mesh.texCoords[0].x, 0.5f, 1e-6);
    EXPECT_NEAR(mesh.texCoords[0].y, 0.0f, 1e-6);
    EXPECT_EQ(mesh.getColorsNB(), 10u);
}

// The face count is the index count divided by 3, rounded down.
TEST(Object3DShapes, QuadAndFaceCount) {
    Object3D mesh;
    mesh.quad();
    EXPECT_EQ(mesh.indices, (std::vector<uint16_t>{0, 2, 1, 1, 2, 3}));
    expectVec(mesh.points[3], 1, 1, 0);
    mesh.indices.push_back(0);
    EXPECT_EQ(mesh.getFaceCount(), 2u); // a seventh index makes no third triangle
}

// Vertices 0 and 1 lie in both triangles, so the smooth pass averages +z and +y to (0, h, h) with
// h = sqrt(0.5). Vertex 4, used by no triangle, gets (0, 0, 1). The per-triangle pass writes each
// triangle's normal to its corners instead, so the later triangle overwrites vertex 0, and the
// unused vertex stays at zero.
TEST(Object3DNormals, SmoothAndPerTriangle) {
    Object3D mesh;
    mesh.addPoint(0, 0, 0);
    mesh.addPoint(1, 0, 0);
    mesh.addPoint(0, 1, 0);
    mesh.addPoint(0, 0, 1);
    mesh.addPoint(9, 9, 9);  // no triangle uses it
    mesh.addIndice(0, 1, 2); // normal +z
    mesh.addIndice(0, 3, 1); // normal +y
    const float h = std::sqrt(0.5f);

    mesh.computeNormalsFromFaces();
    ASSERT_EQ(mesh.normals.size(), 5u);
    expectVec(mesh.normals[0], 0, h, h);
    expectVec(mesh.normals[1], 0, h, h);
    expectVec(mesh.normals[2], 0, 0, 1);
    expectVec(mesh.normals[3], 0, 1, 0);
    expectVec(mesh.normals[4], 0, 0, 1);

    mesh.computeNormalsFromFacesNonSharedVertices();
    ASSERT_EQ(mesh.normals.size(), 5u);
    expectVec(mesh.normals[0], 0, 1, 0); // the last triangle naming it wins
    expectVec(mesh.normals[2], 0, 0, 1);
    expectVec(mesh.normals[4], 0, 0, 0);
}

TEST(Object3DRay, HitAndMissThroughAPlacedScaledTurnedQuad) {
    // The unit quad scaled by 2 and stood up by a quarter turn about x spans x 10..12, z 0..2 at y = 0.
    Object3D mesh;
    mesh.quad();
    vec3f position(10, 0, 0), scale(2, 2, 2);
    // A 90-degree turn about x carries the quad's y axis onto z, which stands it up in the x-z
    // plane at y = 0.
    Quaternion orientation = Quaternion::getQuaternionFromAxisAndAngle(vec3f(1, 0, 0), 90);
    struct Case {
        vec3f origin, direction;
        bool hit;
        float distance;
    } cases[] = {
        {{10.6f, -5, 1.2f}, {0, 1, 0}, true, 5},    {{11.9f, 3, 1.9f}, {0, -1, 0}, true, 3},
        {{10.6f, -5, 1.2f}, {0, 2, 0}, true, 2.5f}, // distance is in units of the direction's length
        {{11, -5, 3}, {0, 1, 0}, false, -1},        // above the stood-up quad
        {{11, -5, 1}, {0, -1, 0}, false, -1},       // pointing away
        {{13, -5, 1}, {0, 1, 0}, false, -1},        // beside it
        {{11, -5, 1}, {1, 0, 0}, false, -1},        // parallel to it
    };
    for (Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "origin " << c.origin.x << " " << c.origin.y << " " << c.origin.z);
        // Preset to 123 so that each miss must visibly write -1, and each hit the distance from
        // the origin to the plane y = 0, e.g. 5 from y = -5 along (0, 1, 0).
        float distance = 123;
        EXPECT_EQ(mesh.rayThroughMesh(c.origin, c.direction, position, scale, orientation, &distance), c.hit);
        EXPECT_NEAR(distance, c.distance, 1e-4);
    }
}

// Only the Object3D that uploaded owns the handle. A copy or a mesh that never uploaded owns none,
// so destroying them leaves the renderer's entry with its 4 vertices. A move hands ownership over,
// and the entry is gone once the moved-to mesh is destroyed.
TEST(Object3DGpu, UploadOwnershipAndRefusedIndices) {
    Renderer& r = Renderer::renderer;
    Object3D first;
    first.quad();
    ASSERT_TRUE(first.genBuffers()); // no normals: padded on the way up
    const uint32_t handle = first.vertexInput;
    EXPECT_TRUE(first.uploaded);
    ASSERT_NE(r.vertexInputs.find(handle), nullptr);
    EXPECT_EQ(r.vertexInputs.find(handle)->count, 4u);

    {
        Object3D neverUploaded; // its handles are 0 too, but it owns nothing
        neverUploaded.quad();
        Object3D copy = first;
        EXPECT_FALSE(copy.uploaded);
    }
    ASSERT_NE(r.vertexInputs.find(handle), nullptr);
    EXPECT_EQ(r.vertexInputs.find(handle)->count, 4u);

    Object3D bad;
    bad.quad();
    // Index 4 is beyond the quad's four vertices (0 to 3), so the upload is refused before any
    // vertex input is handed out.
    bad.addIndice(0, 1, 4);
    const unsigned inputsBefore = r.vertexInputs.handedOut();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(bad.genBuffers());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("uses vertex 4"), std::string::npos);
    EXPECT_FALSE(bad.uploaded);
    EXPECT_EQ(r.vertexInputs.handedOut(), inputsBefore);

    // Moving vertices and indices of an uploaded mesh: a bad index stays on the CPU side.
    first.points[0].z = 1;
    EXPECT_TRUE(first.updateBuffers());
    first.addIndice(0, 1, 7);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(first.updateBuffers());
    testing::internal::GetCapturedStderr();
    // The refused update leaves the GPU with the six indices of the earlier upload, not the nine
    // now held on the CPU side.
    EXPECT_EQ(first.gpuIndexCount, 6u);

    {
        Object3D moved = std::move(first);
        EXPECT_TRUE(moved.uploaded);
        EXPECT_FALSE(first.uploaded);
    }
    // Only the moved-to mesh released the handle; first, left without ownership by the move,
    // releases nothing.
    EXPECT_EQ(r.vertexInputs.find(handle), nullptr);
}
