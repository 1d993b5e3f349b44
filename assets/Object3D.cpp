/*
 * Holds one indexed triangle mesh as CPU-side lists (positions, colours, 16-bit triangle indices,
 * texture coordinates, normals) and mirrors them into a renderer vertex input and index buffer.
 * The lists are filled from a JSON or binary file or by the builder methods. genBuffers uploads
 * them, padding short attribute lists; updateBuffers resends positions and indices; render draws
 * through the currently bound shader. The uploaded flag marks that the object owns GPU handles:
 * moves transfer it, copies do not, and the release paths act only while it is set. Failures set
 * lastError; fail also empties the lists, while report keeps them.
 */
#include "Object3D.h"

#include "FileSource.h"
#include "JsonRead.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <sstream>

#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/prettywriter.h>

#include "Diagnostics.h"
#include "GLShader.h"
#include "Matrix.h"
#include "Renderer.h"

// The binary reader fills the lists straight from the file, so their element layout must be
// exactly that of the file.
static_assert(sizeof(vec3f) == 12 && sizeof(vec2f) == 8 && sizeof(uint16_t) == 2);

namespace {

// The normal of triangle a, b, c from the edges a->b and b->c, scaled to unit length; which side
// it points to follows the winding order of the three points.
vec3f faceNormal(const vec3f& a, const vec3f& b, const vec3f& c) {
    vec3f n = vec3f::crossProduct(b - a, c - b);
    n.normalize();
    return n;
}

} // namespace

Object3D::Object3D(const std::string& path) {
    load(path);
}

// Copies only the CPU lists and lastError, so the copy does not share the source's GPU buffers.
Object3D::Object3D(const Object3D& other)
    : points(other.points), colors(other.colors), indices(other.indices), texCoords(other.texCoords),
      normals(other.normals), lastError(other.lastError) {}

// This object's own GPU buffers, if it has any, are kept and still hold the previous mesh until
// genBuffers or updateBuffers runs.
Object3D& Object3D::operator=(const Object3D& other) {
    if (this != &other) {
        points = other.points;
        colors = other.colors;
        indices = other.indices;
        texCoords = other.texCoords;
        normals = other.normals;
        lastError = other.lastError;
    }
    return *this;
}

Object3D::Object3D(Object3D&& other) noexcept
    : points(std::move(other.points)), colors(std::move(other.colors)), indices(std::move(other.indices)),
      texCoords(std::move(other.texCoords)), normals(std::move(other.normals)),
      vertexInput(other.vertexInput), indexBuffer(other.indexBuffer), uploaded(other.uploaded),
      gpuVertexCount(other.gpuVertexCount), gpuIndexCount(other.gpuIndexCount),
      lastError(std::move(other.lastError)) {
    // The source gives up the handles, so its destructor does not delete buffers that this object
    // now owns.
    other.uploaded = false;
}

Object3D& Object3D::operator=(Object3D&& other) noexcept {
    if (this != &other) {
        // This object's own buffers are released before it takes over the source's, since their
        // handles would otherwise be lost.
        deleteBuffers();
        points = std::move(other.points);
        colors = std::move(other.colors);
        indices = std::move(other.indices);
        texCoords = std::move(other.texCoords);
        normals = std::move(other.normals);
        vertexInput = other.vertexInput;
        indexBuffer = other.indexBuffer;
        uploaded = other.uploaded;
        gpuVertexCount = other.gpuVertexCount;
        gpuIndexCount = other.gpuIndexCount;
        lastError = std::move(other.lastError);
        other.uploaded = false;
    }
    return *this;
}

Object3D::~Object3D() {
    deleteBuffers();
}

// fail also empties the lists, for errors after which a partial mesh must not remain; report only
// records and prints the line.
bool Object3D::fail(const std::string& path, const std::string& problem) {
    reset();
    return report(path, problem);
}

bool Object3D::report(const std::string& path, const std::string& problem) {
    lastError = path + ": " + problem;
    std::cerr << lastError << std::endl;
    return false;
}

// ------------------------------------------------------------------------------------------------
// Reading

bool Object3D::load(const std::string& path) {
    // As in the collider reader, the search for ".json" starts at the second character.
    if (path.find(".json", 1) != std::string::npos) return loadJSON(path);
    return loadBIN(path);
}

bool Object3D::loadJSON(const std::string& path) {
    lastError.clear();
    std::string text;
    // A file that cannot be read empties the mesh, unlike a parse error, which keeps it.
    if (!readWholeFile(path, text)) return fail(path, "cannot open the mesh file");

    // Parsed without recursion, so a deeply nested file is reported instead of exhausting the stack.
    // A file that does not parse, like one without "model", leaves the mesh as it was.
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (doc.HasParseError()) {
        std::ostringstream msg;
        msg << "not valid JSON at offset " << doc.GetErrorOffset() << ": "
            << rapidjson::GetParseError_En(doc.GetParseError());
        return report(path, msg.str());
    }
    const rapidjson::Value* found = jsonMember(doc, "model");
    // Without a "model" object the mesh is left unchanged and the load still succeeds.
    if (!found || !found->IsObject()) return true;

    // Every list is taken at the length the file gives it (an absent one as empty); lists shorter
    // than "vertices" are padded at upload. Only what could reach past the vertices is refused.
    const rapidjson::Value& model = *found;
    const rapidjson::Value& vertices = jsonArrayOrEmpty(model, "vertices");
    const rapidjson::Value& uvs = jsonArrayOrEmpty(model, "uvs");
    const rapidjson::Value& cols = jsonArrayOrEmpty(model, "colors");
    const rapidjson::Value& tris = jsonArrayOrEmpty(model, "indices");
    // Only the member's presence matters: a "normals" member that is not an array gives an empty
    // normal list rather than computed normals.
    const bool hasNormals = model.HasMember("normals");
    const rapidjson::Value& norms = jsonArrayOrEmpty(model, "normals");

    const size_t vertexCount = vertices.Size();
    if (vertexCount > maxVertices) {
        return fail(path, "\"model\".\"vertices\" has " + std::to_string(vertexCount) +
                              " entries, more than " + std::to_string(maxVertices));
    }

    // The lists are resized, not cleared, so entries from a previous mesh are overwritten up to
    // the new lengths and cut off beyond them.
    points.resize(vertexCount);
    for (size_t i = 0; i < vertexCount; ++i) {
        const auto& v = vertices[static_cast<rapidjson::SizeType>(i)];
        points[i] = vec3f(jsonFloat(v, "x"), jsonFloat(v, "y"), jsonFloat(v, "z"));
    }
    texCoords.resize(uvs.Size());
    for (rapidjson::SizeType i = 0; i < uvs.Size(); ++i)
        texCoords[i] = vec2f(jsonFloat(uvs[i], "u"), jsonFloat(uvs[i], "v"));
    colors.resize(cols.Size());
    for (rapidjson::SizeType i = 0; i < cols.Size(); ++i)
        colors[i] = vec3f(jsonFloat(cols[i], "r"), jsonFloat(cols[i], "g"), jsonFloat(cols[i], "b"));
    indices.resize(size_t(tris.Size()) * 3);
    static const char* const corner[3] = {"a", "b", "c"};
    for (rapidjson::SizeType t = 0; t < tris.Size(); ++t) {
        for (int k = 0; k < 3; ++k) {
            // An absent corner reads as 0, like any absent member; one of another type is refused.
            int64_t value = jsonMember(tris[t], corner[k]) ? jsonIndex(tris[t], corner[k]) : 0;
            // With 4 vertices, a triangle with only "a": 0 and "b": 3 reads c as 0 and is kept,
            // while "c": 4 or "c": -1 is refused and the mesh is emptied.
            if (value < 0 || static_cast<size_t>(value) >= vertexCount) {
                return fail(path,
                            "\"model\".\"indices\"[" + std::to_string(t) + "].\"" + corner[k] + "\" is " +
                                (value < 0 ? std::string("not an unsigned integer")
                                           : std::to_string(value) + ", at or beyond the vertex count " +
                                                 std::to_string(vertexCount)));
            }
            indices[size_t(t) * 3 + k] = static_cast<uint16_t>(value);
        }
    }
    if (hasNormals) {
        normals.resize(norms.Size());
        for (rapidjson::SizeType i = 0; i < norms.Size(); ++i)
            normals[i] = vec3f(jsonFloat(norms[i], "x"), jsonFloat(norms[i], "y"), jsonFloat(norms[i], "z"));
    } else {
        // Without a "normals" member, the normals are derived from the triangles just read.
        computeNormalsFromFaces();
    }
    return true;
}

bool Object3D::loadBIN(const std::string& path) {
    lastError.clear();
    std::string file;
    if (!readWholeFile(path, file)) return fail(path, "cannot open the mesh file");

    uint32_t counts[2] = {0, 0};
    // The header holds two 32-bit counts in native byte order: vertices first, then triangles.
    if (file.size() < sizeof(counts)) return fail(path, "shorter than the 8-byte header");
    std::memcpy(counts, file.data(), sizeof(counts));
    const uint64_t vertexCount = counts[0];
    const uint64_t triangleCount = counts[1];
    if (vertexCount > maxVertices) {
        return fail(path, "header gives " + std::to_string(vertexCount) + " vertices, more than " +
                              std::to_string(maxVertices));
    }

    const uint64_t size = file.size();
    // Each vertex takes 32 bytes (12 position, 12 colour, 8 uv) and each triangle takes 6 (three
    // 16-bit indices), so 4 vertices and 2 triangles need 8 + 128 + 12 = 148 bytes. The sum is
    // 64-bit, so 32-bit counts cannot overflow it.
    const uint64_t needed = 8 + 32 * vertexCount + 6 * triangleCount;
    if (size < needed) {
        return fail(path, "is " + std::to_string(size) + " bytes but its counts (" +
                              std::to_string(vertexCount) + " vertices, " + std::to_string(triangleCount) +
                              " triangles) need " + std::to_string(needed));
    }

    points.resize(vertexCount);
    colors.resize(vertexCount);
    texCoords.resize(vertexCount);
    indices.resize(3 * triangleCount);
    uint64_t at = 8;
    auto readBlock = [&](void* dst, uint64_t bytes) {
        // The comparison is written as bytes > size - at so it cannot overflow, since at never
        // exceeds size.
        if (bytes > size - at) return false;
        if (bytes > 0) std::memcpy(dst, file.data() + at, bytes);
        at += bytes;
        return true;
    };
    // The blocks follow in file order (positions, colours, uvs, indices), and each is copied raw
    // into its list.
    if (!readBlock(points.data(), 12 * vertexCount) || !readBlock(colors.data(), 12 * vertexCount) ||
        !readBlock(texCoords.data(), 8 * vertexCount) || !readBlock(indices.data(), 6 * triangleCount)) {
        return fail(path, "ended before the blocks its header announces");
    }
    // Every index is checked against the vertex count before the mesh is accepted; a bad one
    // empties the mesh.
    for (size_t i = 0; i < indices.size(); ++i) {
        if (indices[i] >= vertexCount) {
            return fail(path, "triangle " + std::to_string(i / 3) + " uses vertex " +
                                  std::to_string(indices[i]) + ", at or beyond the vertex count " +
                                  std::to_string(vertexCount));
        }
    }

    // The bytes left after the index block select one of two fixed diagnostic lines; two or more
    // remaining bytes count as present.
    diagnosticLine(DiagnosticStream::out, size - at >= 2 ? "des anims!" : "pas d'anim", DiagnosticFlush::yes);

    // The binary form carries no normals, so they always come from the faces.
    computeNormalsFromFaces();
    return true;
}

// ------------------------------------------------------------------------------------------------
// Writing

bool Object3D::saveToJSON(const std::string& path, const rapidjson::Value* extraMembers) {
    lastError.clear();
    rapidjson::StringBuffer text;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(text);
    w.SetIndent('\t', 1);
    // Ten decimal places bound the text written for each float.
    w.SetMaxDecimalPlaces(10);

    // The writer refuses NaN and infinities; such a mesh must not produce a file that
    // cannot be read back.
    bool ok = true;
    // ok stays false once any value fails, so a single NaN or infinity anywhere spoils the whole
    // save.
    auto real = [&](float v) { ok = w.Double(static_cast<double>(v)) && ok; };
    auto vector3 = [&](const vec3f& v, const char* kx, const char* ky, const char* kz) {
        w.StartObject();
        w.Key(kx);
        real(v.x);
        w.Key(ky);
        real(v.y);
        w.Key(kz);
        real(v.z);
        w.EndObject();
    };

    w.StartObject();
    w.Key("model");
    w.StartObject();
    w.Key("vertices");
    w.StartArray();
    for (const vec3f& p : points)
        vector3(p, "x", "y", "z");
    w.EndArray();
    w.Key("uvs");
    w.StartArray();
    for (const vec2f& t : texCoords) {
        w.StartObject();
        w.Key("u");
        real(t.x);
        w.Key("v");
        real(t.y);
        w.EndObject();
    }
    w.EndArray();
    w.Key("colors");
    w.StartArray();
    for (const vec3f& c : colors)
        vector3(c, "r", "g", "b");
    w.EndArray();
    w.Key("indices");
    w.StartArray();
    // Only complete triples are written; one or two indices left over at the end are dropped.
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
    for (const vec3f& n : normals)
        vector3(n, "x", "y", "z");
    w.EndArray();
    w.EndObject();
    // Extra members go after "model" at the top level, each value written as is through Accept; a
    // failure there also clears ok.
    if (extraMembers && extraMembers->IsObject()) {
        for (auto it = extraMembers->MemberBegin(); it != extraMembers->MemberEnd(); ++it) {
            w.Key(it->name.GetString(), it->name.GetStringLength());
            ok = it->value.Accept(w) && ok;
        }
    }
    w.EndObject();

    // Nothing reaches the file when a value was refused.
    if (!ok) {
        lastError = path + ": mesh holds a number JSON cannot represent";
        return false;
    }
    std::string error;
    // The text goes through the file source in AtomicFile text mode, and on failure its error text
    // becomes lastError.
    if (!fileSource().write(path, std::string(text.GetString(), text.GetSize()), AtomicFile::Mode::text,
                            error)) {
        lastError = path + ": " + error;
        return false;
    }
    return true;
}

// ------------------------------------------------------------------------------------------------
// Building

void Object3D::addPoint(float x, float y, float z) {
    points.emplace_back(x, y, z);
}
void Object3D::addColor(float r, float g, float b) {
    colors.emplace_back(r, g, b);
}
void Object3D::addIndice(int a, int b, int c) {
    // Each index is cast to 16 bits without a range check; genBuffers and updateBuffers later
    // refuse triangles naming an index at or beyond the point count.
    indices.push_back(static_cast<uint16_t>(a));
    indices.push_back(static_cast<uint16_t>(b));
    indices.push_back(static_cast<uint16_t>(c));
}
void Object3D::addTexCoords(float u, float v) {
    texCoords.emplace_back(u, v);
}
void Object3D::addNormal(float x, float y, float z) {
    normals.emplace_back(x, y, z);
}
void Object3D::setPoint(int i, float x, float y, float z) {
    // The setters use at(), so an index outside the list throws std::out_of_range instead of
    // writing.
    points.at(i) = vec3f(x, y, z);
}
void Object3D::setColor(int i, float r, float g, float b) {
    colors.at(i) = vec3f(r, g, b);
}
void Object3D::setIndice(int triangle, int a, int b, int c) {
    // The argument names a triangle, so its corners are at 3 * triangle through 3 * triangle + 2.
    indices.at(3 * size_t(triangle)) = static_cast<uint16_t>(a);
    indices.at(3 * size_t(triangle) + 1) = static_cast<uint16_t>(b);
    indices.at(3 * size_t(triangle) + 2) = static_cast<uint16_t>(c);
}
void Object3D::setTexCoords(int i, float u, float v) {
    texCoords.at(i) = vec2f(u, v);
}
void Object3D::setNormal(int i, float x, float y, float z) {
    normals.at(i) = vec3f(x, y, z);
}

void Object3D::scaleModel(float sx, float sy, float sz) {
    const vec3f s(sx, sy, sz);
    for (vec3f& p : points)
        p *= s;
}

// Only the lists are emptied; GPU buffers and lastError are left as they are.
void Object3D::reset() {
    points.clear();
    colors.clear();
    indices.clear();
    texCoords.clear();
    normals.clear();
}

// Builds a unit square in the z = 0 plane from two triangles, with uvs equal to each corner's x
// and y, white colours and no normals.
void Object3D::quad() {
    addPoint(0, 0, 0);
    addPoint(0, 1, 0);
    addPoint(1, 0, 0);
    addPoint(1, 1, 0);
    addIndice(0, 2, 1);
    addIndice(1, 2, 3);
    addTexCoords(0, 0);
    addTexCoords(0, 1);
    addTexCoords(1, 0);
    addTexCoords(1, 1);
    for (int i = 0; i < 4; ++i)
        addColor(1, 1, 1);
}

void Object3D::cylinder(float radius, unsigned segments, float height) {
    // 6.2831855 is 2π as a float, so segments steps go once around the circle.
    const float step = 6.2831855f / static_cast<float>(segments);
    // Side points come in bottom/top pairs, 2 per segment, so m is their count and the two centre
    // points added after the loop get indices m and m + 1.
    const int m = 2 * static_cast<int>(segments);
    float a = 0.0f;
    for (uint16_t i = 0; i < segments; ++i) {
        const float s = std::sin(a);
        const float c = std::cos(a);
        addPoint(radius * s, radius * c, 0.0f);
        addPoint(radius * s, radius * c, height);
        const float u = s / 2.0f + 0.5f;
        // cos(a - π) equals -cos(a), so v = 0.5 - cos(a)/2 while u = 0.5 + sin(a)/2.
        const float v = std::cos(a - 3.1415927f) / 2.0f + 0.5f;
        addTexCoords(u, v);
        addTexCoords(u, v);
        const int k = 2 * i;
        // Two side triangles join pair i to pair i + 1, and one cap triangle at each end reaches a
        // centre point. % m wraps the last segment back to pair 0: with 4 segments, segment 3 has
        // k = 6 and (6 + 2) % 8 = 0.
        addIndice(k, k + 1, (k + 2) % m);
        addIndice(k + 1, (k + 3) % m, (k + 2) % m);
        addIndice(k, (k + 2) % m, m);
        addIndice(k + 1, m + 1, (k + 3) % m);
        a += step;
    }
    addPoint(0, 0, 0);
    addPoint(0, 0, height);
    addTexCoords(0.5f, 0.5f);
    addTexCoords(0.5f, 0.5f);
    // One white colour is added for each of the m + 2 points; no normals are added.
    for (int i = 0; i < m + 2; ++i)
        addColor(1, 1, 1);
}

// Each vertex sums the face normals of the triangles that name it, in triangle order, so the
// result is the same as walking every triangle for every vertex, at the cost of one pass.
// Triangles naming a vertex beyond the point list have no position and are skipped.
void Object3D::computeNormalsFromFaces() {
    const size_t vertexCount = points.size();
    std::vector<vec3f> sums(vertexCount);
    std::vector<bool> used(vertexCount, false);
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const uint16_t ia = indices[t], ib = indices[t + 1], ic = indices[t + 2];
        if (ia >= vertexCount || ib >= vertexCount || ic >= vertexCount) continue;
        const vec3f n = faceNormal(points[ia], points[ib], points[ic]);
        sums[ia] += n;
        used[ia] = true;
        // A triangle that names the same vertex twice adds its normal to that vertex only once.
        if (ib != ia) {
            sums[ib] += n;
            used[ib] = true;
        }
        if (ic != ia && ic != ib) {
            sums[ic] += n;
            used[ic] = true;
        }
    }
    normals.clear();
    normals.reserve(vertexCount);
    for (size_t i = 0; i < vertexCount; ++i) {
        if (used[i]) {
            vec3f n = sums[i];
            n.normalize();
            normals.push_back(n);
        } else {
            // A vertex that no triangle names gets +z, since a zero sum could not be normalised.
            normals.emplace_back(0.0f, 0.0f, 1.0f);
        }
    }
}

void Object3D::computeNormalsFromFacesNonSharedVertices() {
    const size_t vertexCount = points.size();
    normals.assign(vertexCount, vec3f());
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const uint16_t ia = indices[t], ib = indices[t + 1], ic = indices[t + 2];
        if (ia >= vertexCount || ib >= vertexCount || ic >= vertexCount) continue;
        const vec3f n = faceNormal(points[ia], points[ib], points[ic]);
        // Each vertex keeps the normal of the last triangle naming it, so a vertex shared by
        // triangles facing different ways ends with only one of their normals.
        normals[ia] = n;
        normals[ib] = n;
        normals[ic] = n;
    }
}

// ------------------------------------------------------------------------------------------------
// GPU side

namespace {

// The list's storage when it covers every vertex; otherwise a zero-padded copy in scratch.
float* attribute(const float* data, size_t have, size_t components, size_t vertexCount,
                 std::vector<float>& scratch) {
    if (have >= vertexCount) return const_cast<float*>(data);
    // 4 vertices with 2 uvs give an 8-float scratch holding the 4 given values followed by zeros.
    scratch.assign(vertexCount * components, 0.0f);
    if (have) std::copy(data, data + have * components, scratch.begin());
    return scratch.data();
}

size_t firstIndexBeyond(const std::vector<uint16_t>& indices, size_t vertexCount) {
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= vertexCount) return i;
    return indices.size();
}

} // namespace

bool Object3D::genBuffers() {
    const size_t vertexCount = points.size();
    // The check runs before deleteBuffers, so a refused upload leaves any earlier GPU copy in
    // place; bad / 3 turns the index position into a triangle number.
    const size_t bad = firstIndexBeyond(indices, vertexCount);
    if (bad != indices.size()) {
        lastError = "mesh upload refused: triangle " + std::to_string(bad / 3) + " uses vertex " +
                    std::to_string(indices[bad]) + ", at or beyond the vertex count " +
                    std::to_string(vertexCount);
        std::cerr << lastError << std::endl;
        return false;
    }
    deleteBuffers();

    // The scratch copies must live until createVertexInputBuffer returns, so they are declared in
    // this scope.
    std::vector<float> uvScratch, colorScratch, normalScratch;
    float* data[4] = {
        reinterpret_cast<float*>(points.data()),
        attribute(reinterpret_cast<const float*>(texCoords.data()), texCoords.size(), 2, vertexCount,
                  uvScratch),
        attribute(reinterpret_cast<const float*>(colors.data()), colors.size(), 3, vertexCount, colorScratch),
        attribute(reinterpret_cast<const float*>(normals.data()), normals.size(), 3, vertexCount,
                  normalScratch),
    };
    // Attribute order and widths: positions 3, uvs 2, colours 3, normals 3.
    unsigned char components[4] = {3, 2, 3, 3};
    const int input =
        Renderer::renderer.createVertexInputBuffer(static_cast<unsigned>(vertexCount), components, data, 4);
    // The renderer refuses (and says why) before it is initialised: the mesh stays inert, not
    // uploaded, and draws nothing.
    const int index = input < 0 ? -1
                                : Renderer::renderer.createIndexBuffer(static_cast<unsigned>(indices.size()),
                                                                       indices.data());
    if (input < 0 || index < 0) {
        lastError = "mesh upload refused: the renderer is not initialised yet";
        return false;
    }
    // Handles and counts are recorded only after both creations succeeded.
    vertexInput = static_cast<uint32_t>(input);
    indexBuffer = static_cast<uint32_t>(index);
    uploaded = true;
    // gpuVertexCount is the upload size that updateBuffers later checks indices against.
    gpuVertexCount = static_cast<uint32_t>(vertexCount);
    gpuIndexCount = static_cast<uint32_t>(indices.size());
    return true;
}

bool Object3D::updateBuffers() {
    if (!uploaded) return false;
    // Only the positions are replaced; the other attributes keep the size of the first upload,
    // so indices must stay below both counts.
    const size_t vertexCount = std::min<size_t>(points.size(), gpuVertexCount);
    const size_t bad = firstIndexBeyond(indices, vertexCount);
    // Positions are sent before the index check, so they are updated even when the indices are
    // then refused.
    Renderer::renderer.sendVerticesToBuffer(vertexInput, reinterpret_cast<float*>(points.data()),
                                            static_cast<unsigned>(3 * points.size()));
    if (bad != indices.size()) {
        lastError = "mesh index refresh refused: triangle " + std::to_string(bad / 3) + " uses vertex " +
                    std::to_string(indices[bad]) + ", at or beyond the vertex count " +
                    std::to_string(vertexCount);
        std::cerr << lastError << std::endl;
        return false;
    }
    Renderer::renderer.sendIndicesToBuffer(indexBuffer, indices.data(),
                                           static_cast<unsigned>(indices.size()));
    // gpuIndexCount follows the indices just sent, and render draws that many.
    gpuIndexCount = static_cast<uint32_t>(indices.size());
    return true;
}

void Object3D::deleteBuffers() {
    // Guarded by uploaded, so a second call, or a call on a mesh never uploaded, does nothing.
    if (!uploaded) return;
    Renderer::renderer.deleteVertexInputBuffer(vertexInput);
    Renderer::renderer.deleteBuffer(indexBuffer);
    uploaded = false;
    gpuVertexCount = 0;
    gpuIndexCount = 0;
}

void Object3D::sendMatrices(float* model, float* modelView) {
    Shader* shader = Shader::bound;
    float model3[9];
    float inverse[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The shader receives the model matrix, the inverse of its upper-left 3×3 part, and the
    // model-view matrix; Shader::bound must be set, which both render methods check before
    // calling.
    matrix4x4ToMatrix3x3(model, model3);
    inverse3x3(model3, inverse);
    shader->sendMatrix4x4("modelMat", model);
    shader->sendMatrix3x3("inverseModelMat", inverse);
    shader->sendMatrix4x4("mvMat", modelView);
}

void Object3D::render(float* model, float* modelView) {
    // A mesh that was never uploaded has no vertex input of its own: handle 0 belongs to
    // whichever mesh was uploaded first.
    if (!Shader::bound || !uploaded) return;
    sendMatrices(model, modelView);
    // Binds this mesh's vertex input, then draws gpuIndexCount indices from its own index buffer.
    Shader::bound->bindVertexInput(static_cast<int>(vertexInput));
    Shader::bound->drawIndexed(static_cast<int>(indexBuffer), static_cast<int>(gpuIndexCount));
}

void Object3D::renderWithPreviousModel(float* model, float* modelView) {
    if (!Shader::bound || !uploaded) return;
    sendMatrices(model, modelView);
    // Binds no vertex input, so it draws with whatever an earlier render left bound, using this
    // mesh's index count.
    Shader::bound->drawIndexed(static_cast<int>(gpuIndexCount));
}

// ------------------------------------------------------------------------------------------------
// Ray query

bool Object3D::rayThroughMesh(vec3f& origin, vec3f& direction, vec3f& position, vec3f& scale,
                              Quaternion& orientation, float* distance) {
    const float epsilon = 0.00001f;
    float best = 10000000.0f;
    *distance = -1.0f;
    const size_t vertexCount = points.size();
    // Each vertex is scaled, then rotated, then translated into world space, recomputed for every
    // triangle that uses it.
    auto place = [&](uint16_t i) {
        vec3f v = points[i] * scale;
        orientation.applyRotation(v);
        return v + position;
    };
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        if (indices[t] >= vertexCount || indices[t + 1] >= vertexCount || indices[t + 2] >= vertexCount)
            continue;
        const vec3f v0 = place(indices[t]);
        const vec3f v1 = place(indices[t + 1]);
        const vec3f v2 = place(indices[t + 2]);
        const vec3f e1 = v1 - v0;
        const vec3f e2 = v2 - v0;
        const vec3f p = vec3f::crossProduct(direction, e2);
        // This is the Möller–Trumbore test: det near 0 means the ray runs parallel to the
        // triangle's plane.
        const float det = vec3f::dotProduct(e1, p);
        if (det > -epsilon && det < epsilon) continue;
        const float inv = 1.0f / det;
        const vec3f s = origin - v0;
        // u and v are the hit point's barycentric weights; outside u ≥ 0, v ≥ 0, u + v ≤ 1 the ray
        // misses this triangle.
        const float u = vec3f::dotProduct(s, p) * inv;
        if (u < 0.0f || u > 1.0f) continue;
        const vec3f q = vec3f::crossProduct(s, e1);
        const float v = vec3f::dotProduct(direction, q) * inv;
        if (v < 0.0f || u + v > 1.0f) continue;
        // hit is the distance along the ray in units of direction's length; hits at or before
        // epsilon, or not nearer than the best so far (starting at 10000000), are ignored.
        const float hit = vec3f::dotProduct(e2, q) * inv;
        if (hit > epsilon && hit < best) {
            best = hit;
            *distance = hit;
        }
    }
    // distance stays -1 when nothing was hit, which makes the result false.
    return *distance > epsilon;
}
