// Shared with the Direct3D 12 edition: no OpenGL.
#pragma once

#include <cstdint>

#include "Object3D.h"
#include "Texture.h"
#include "World.h"

// A string as a mesh of textured quads, one per character, sampling a bitmap font laid out as a
// 16 x 16 grid of glyphs (code c: column c mod 16, row c / 16 from the top of the picture).
// render() only computes the matrix and binds the font; the caller uploads and draws the mesh.
class ObjectText {
public:
    float x = 0, y = 0, z = 0;
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Object3D mesh;
    Texture* font = nullptr;
    float red = 1, green = 1, blue = 1;
    World* world = nullptr;
    float yaw = 0, pitch = 0, roll = 0;
    const char* text = nullptr;
    uint32_t length = 0;
    uint32_t charSize = 0;
    // The characters or colour changed since draw() last uploaded the mesh.
    bool meshChanged = true;

    static constexpr float cell = 0.0625f;

    ObjectText() = default;
    ObjectText(const char* text, float x, float y, float z, unsigned charSize, float red, float green,
               float blue, Texture* font, World* world);

    // Starts the text afresh: the previous characters are dropped.
    void build(const char* text, float x, float y, float z, unsigned charSize, float red, float green,
               float blue, Texture* font, World* world);
    // Replaces the string; characters beyond the new one are dropped from the mesh.
    void majChaine(const char* text);
    // Writes the string from position start and drops what lies beyond it. A start past the end
    // is reached through blanks, so quads stay at consecutive positions.
    void majChaine(unsigned start, const char* text);
    // Rewrites the glyph of the character at that position.
    void setChar(unsigned position, char c);
    // Appends one character quad; characters must be added at consecutive positions from 0.
    void addChar(unsigned position, char c);
    void setColor(float red, float green, float blue);

    void setYaw(float v) { yaw = v; }
    float getYaw() const { return yaw; }
    void setPitch(float v) { pitch = v; }
    float getPitch() const { return pitch; }
    void setRoll(float v) { roll = v; }
    float getRoll() const { return roll; }
    World* getWorld() const { return world; }

    // matrix = projection x model-view x T(x, y, z) x Rz(yaw); binds the font to unit 0. Draws
    // nothing: draw() does.
    void render();
    // Draws the text with the bound shader (the caller binds it and sends "projMat"): uploads
    // the mesh when its characters or colour changed since the last draw (a new pair of buffer
    // handles each time, so change a text when its value changes, not every frame), binds the
    // font and draws the quads in the world's model-view, at (x, y, z), turned by yaw degrees
    // about z. Nothing without a world; an empty text draws nothing.
    void draw();

    void loadIdentity();
    void setMVMatrix(const float* m);
    // matrix = a x b; a or b may be the matrix itself.
    void mulMat(const float* a, const float* b);
    void translateMat(float x, float y, float z);
    // Radians.
    void rotX(float a);
    void rotY(float a);
    void rotZ(float a);
    void rotation(float angle, float x, float y, float z);
    void rotationDegres(float degrees, float x, float y, float z);

private:
    void truncate(unsigned characters);
};
