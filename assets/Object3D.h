#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "Quaternion.h"
#include "vec2f.h"
#include "vec3f.h"

// Scratch record of one triangle's corners, used while computing normals.
class Face {
public:
    vec3f a, b, c;
};

// Indexed triangle mesh: per-vertex position, colour, texture coordinate and normal, plus the
// two renderer handles of its GPU copy. Indices are 16-bit, so a mesh holds at most 65 536 vertices.
class Object3D {
public:
    static constexpr size_t maxVertices = 65536;

    std::vector<vec3f> points;
    std::vector<vec3f> colors;
    std::vector<uint16_t> indices;
    std::vector<vec2f> texCoords;
    std::vector<vec3f> normals;
    uint32_t vertexInput = 0;
    uint32_t indexBuffer = 0;

    // Handle 0 is a valid renderer handle, so ownership of the GPU copy is recorded here.
    bool uploaded = false;
    // What the GPU copy holds; draws never ask for more than was uploaded.
    uint32_t gpuVertexCount = 0;
    uint32_t gpuIndexCount = 0;

    // The last loading, saving or upload problem as one line ("file: what is wrong"), empty when none.
    std::string lastError;

    Object3D() = default;
    explicit Object3D(const std::string& path);
    // A copy gets the lists only; the GPU copy stays with the original.
    Object3D(const Object3D& other);
    Object3D& operator=(const Object3D& other);
    Object3D(Object3D&& other) noexcept;
    Object3D& operator=(Object3D&& other) noexcept;
    ~Object3D();

    // ".json" anywhere from the second character on selects the JSON reader, otherwise binary.
    bool load(const std::string& path);
    // Both readers leave the mesh empty and return false (with one line on stderr and in
    // lastError) for a missing or truncated file, an index at or beyond the vertex count, or more
    // than 65 536 vertices. A JSON file that does not parse returns false with its line but
    // leaves the mesh as it was; one without "model" leaves it as it was and returns true. JSON
    // lists are taken at the lengths the file gives, even where they differ from "vertices".
    bool loadJSON(const std::string& path);
    bool loadBIN(const std::string& path);
    // Writes through a temporary file of this process renamed into place (AtomicFile), so the
    // file on disk is the old one or the new one, whole. Members of extraMembers (an object)
    // are written at the top level after "model"; the reader ignores them. False, with the
    // reason in lastError and nothing printed, when the file cannot be written; the old file
    // is then left as it was.
    bool saveToJSON(const std::string& path, const rapidjson::Value* extraMembers = nullptr);

    void addPoint(float x, float y, float z);
    void addColor(float r, float g, float b);
    void addIndice(int a, int b, int c);
    void addTexCoords(float u, float v);
    void addNormal(float x, float y, float z);
    void setPoint(int i, float x, float y, float z);
    void setColor(int i, float r, float g, float b);
    void setIndice(int triangle, int a, int b, int c);
    void setTexCoords(int i, float u, float v);
    void setNormal(int i, float x, float y, float z);

    vec3f* getPoints() { return points.data(); }
    vec3f* getColors() { return colors.data(); }
    uint16_t* getIndices() { return indices.data(); }
    vec2f* getTexCoords() { return texCoords.data(); }
    unsigned getVertexCount() const { return static_cast<unsigned>(points.size()); }
    unsigned getFaceCount() const { return static_cast<unsigned>(indices.size() / 3); }
    unsigned getColorsNB() const { return static_cast<unsigned>(colors.size()); }

    void setSizes(unsigned, unsigned, unsigned, unsigned) {}
    void scaleModel(float sx, float sy, float sz);
    // Empties the five lists; the GPU copy is left alone.
    void reset();

    // Both shapes use absolute indices, so they are meant for an empty mesh.
    void quad();
    void cylinder(float radius, unsigned segments, float height);

    void computeNormalsFromFaces();
    void computeNormalsFromFacesNonSharedVertices();

    // Uploads the mesh once; an index at or beyond the vertex count is refused, and attribute
    // lists shorter than the vertex count (text, roads, cylinders carry no normals) are padded
    // with zeros on the way to the GPU. Before Renderer::init() (no context yet) the upload is
    // refused with one line: the mesh stays not uploaded and draws nothing. False when refused.
    bool genBuffers();
    // Refreshes positions and indices of an uploaded mesh.
    bool updateBuffers();
    void deleteBuffers();
    void render(float* model, float* modelView);
    // Draws with whatever vertex input and index buffer the previous draw left bound.
    void renderWithPreviousModel(float* model, float* modelView);

    // Ray against the mesh placed by scale, then orientation, then position. distance gets the
    // nearest hit (-1 when none).
    bool rayThroughMesh(vec3f& origin, vec3f& direction, vec3f& position, vec3f& scale,
                        Quaternion& orientation, float* distance);

private:
    // Empties the mesh, then reports.
    bool fail(const std::string& path, const std::string& problem);
    // Sets lastError and writes it as one line on stderr; returns false.
    bool report(const std::string& path, const std::string& problem);
    void sendMatrices(float* model, float* modelView);
};
