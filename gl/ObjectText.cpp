// Shared with the Direct3D 12 edition: no OpenGL.
#include "ObjectText.h"

#include <cstring>

#include "Matrix.h"
#include "ObjectApp.h"

namespace {

// Gives the corner of glyph c in the 16 x 16 font grid, in texture units of one sixteenth each.
// 'A' (65) is column 1, row 4, so u = 0.0625 and v = 0.25.
void glyph(signed char c, float& u, float& v) {
    u = static_cast<float>(c % 16) * ObjectText::cell;
    v = static_cast<float>(c / 16) * ObjectText::cell;
}

} // namespace

ObjectText::ObjectText(const char* text, float x, float y, float z, unsigned charSize, float red, float green,
                       float blue, Texture* font, World* world) {
    build(text, x, y, z, charSize, red, green, blue, font, world);
}

void ObjectText::build(const char* newText, float px, float py, float pz, unsigned size, float r, float g,
                       float b, Texture* newFont, World* newWorld) {
    x = px;
    y = py;
    z = pz;
    charSize = size;
    red = r;
    green = g;
    blue = b;
    font = newFont;
    world = newWorld;
    yaw = pitch = roll = 0;
    text = newText;
    // Drops the quads of any earlier text so the new ones are appended from position 0. A null
    // text leaves the mesh empty.
    truncate(0);
    const unsigned n = newText ? static_cast<unsigned>(std::strlen(newText)) : 0;
    for (unsigned i = 0; i < n; ++i)
        addChar(i, newText[i]);
    length = n;
}

void ObjectText::truncate(unsigned characters) {
    if (characters >= length) return;
    meshChanged = true;
    // Each character has four vertices and six indices: cutting 5 characters to 3 keeps 12 points
    // and 18 indices. Normals are only trimmed here, never grown.
    mesh.points.resize(4 * size_t(characters));
    mesh.texCoords.resize(4 * size_t(characters));
    mesh.colors.resize(4 * size_t(characters));
    mesh.indices.resize(6 * size_t(characters));
    if (mesh.normals.size() > mesh.points.size()) mesh.normals.resize(mesh.points.size());
    length = characters;
}

void ObjectText::majChaine(const char* newText) {
    majChaine(0, newText);
}

void ObjectText::majChaine(unsigned start, const char* newText) {
    text = newText;
    const unsigned n = newText ? static_cast<unsigned>(std::strlen(newText)) : 0;
    // With length 2, start 4 and "ab", blanks fill positions 2 and 3. truncate(6) then changes
    // nothing, and positions 4 and 5 are appended.
    while (length < start)
        addChar(length, ' ');
    truncate(start + n);
    for (unsigned i = 0; i < n; ++i) {
        const unsigned p = start + i;
        // Positions the mesh already holds only get new texture coordinates; the rest are appended
        // in order.
        if (p < length)
            setChar(p, newText[i]);
        else
            addChar(p, newText[i]);
    }
}

void ObjectText::setChar(unsigned position, char c) {
    // Positions that lack four texture coordinates are ignored.
    if (4 * size_t(position) + 3 >= mesh.texCoords.size()) return;
    meshChanged = true;
    float u, v;
    glyph(static_cast<signed char>(c), u, v);
    // The vertex order matches addChar: bottom-left, top-left, bottom-right, top-right. v is
    // flipped because rows count from the top of the picture.
    mesh.setTexCoords(4 * position, u, 1 - v - cell);
    mesh.setTexCoords(4 * position + 1, u, 1 - v);
    mesh.setTexCoords(4 * position + 2, u + cell, 1 - v - cell);
    mesh.setTexCoords(4 * position + 3, u + cell, 1 - v);
}

void ObjectText::addChar(unsigned position, char c) {
    meshChanged = true;
    const float s = static_cast<float>(charSize);
    const float p = static_cast<float>(position);
    // Builds a charSize square in the z = 0 plane, running from x = charSize x position to the
    // next multiple.
    mesh.addPoint(s * p, 0, 0);
    mesh.addPoint(s * p, s, 0);
    mesh.addPoint(s * (p + 1), 0, 0);
    mesh.addPoint(s * (p + 1), s, 0);
    // Indices count from 4 x position, so position must equal the current character count for them
    // to reach these four points. Both triangles wind counter-clockwise seen from +z.
    const int k = 4 * static_cast<int>(position);
    mesh.addIndice(k, k + 2, k + 1);
    mesh.addIndice(k + 1, k + 2, k + 3);
    float u, v;
    glyph(static_cast<signed char>(c), u, v);
    mesh.addTexCoords(u, 1 - v - cell);
    mesh.addTexCoords(u, 1 - v);
    mesh.addTexCoords(u + cell, 1 - v - cell);
    mesh.addTexCoords(u + cell, 1 - v);
    for (int i = 0; i < 4; ++i)
        mesh.addColor(red, green, blue);
    if (position + 1 > length) length = position + 1;
}

void ObjectText::setColor(float r, float g, float b) {
    red = r;
    green = g;
    blue = b;
    // Every existing vertex is recoloured; later addChar calls use the stored colour.
    for (vec3f& c : mesh.colors)
        c = vec3f(r, g, b);
    meshChanged = true;
}

void ObjectText::draw() {
    if (!world) return;
    if (meshChanged) {
        // The old buffers are released before the upload. An emptied mesh gets no new buffers.
        mesh.deleteBuffers();
        if (!mesh.points.empty()) mesh.genBuffers();
        meshChanged = false;
    }
    // render() binds the font, but the matrix it leaves in matrix is not the one drawn with. mv is
    // rebuilt here without the projection and passed as both the model and the model-view matrix.
    render();
    float mv[16];
    std::memcpy(mv, world->getMVMat(), sizeof mv);
    ObjectApp::translateMat(x, y, z, mv);
    ObjectApp::rotZ(yaw * 0.017453292f, mv);
    mesh.render(mv, mv);
}

void ObjectText::render() {
    if (!world) return;
    setMVMatrix(world->getMVMat());
    translateMat(x, y, z);
    rotZ(yaw * 0.017453292f);
    // Sets matrix = projection x matrix, so the projection ends up on the far left.
    mulMat(world->getProjMat(), matrix);
    if (font) font->bind(0);
}

void ObjectText::loadIdentity() {
    identity(matrix);
}

void ObjectText::setMVMatrix(const float* m) {
    // Copying the matrix onto itself is skipped, since memcpy must not be given overlapping
    // memory.
    if (m != matrix) std::memcpy(matrix, m, sizeof(matrix));
}

void ObjectText::mulMat(const float* a, const float* b) {
    mulMatSafe(a, b, matrix);
}

void ObjectText::translateMat(float tx, float ty, float tz) {
    ObjectApp::translateMat(tx, ty, tz, matrix);
}
void ObjectText::rotX(float a) {
    ObjectApp::rotX(a, matrix);
}
void ObjectText::rotY(float a) {
    ObjectApp::rotY(a, matrix);
}
void ObjectText::rotZ(float a) {
    ObjectApp::rotZ(a, matrix);
}
void ObjectText::rotation(float angle, float ax, float ay, float az) {
    ObjectApp::rotation(angle, ax, ay, az, matrix);
}
void ObjectText::rotationDegres(float degrees, float ax, float ay, float az) {
    ObjectApp::rotationDegres(degrees, ax, ay, az, matrix);
}
