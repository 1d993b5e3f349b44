// Shared with the Direct3D 12 edition: no OpenGL.
#pragma once

#include "Object3D.h"
#include "Quaternion.h"
#include "Texture.h"
#include "vec3f.h"

// Where an object stands: position, scale and orientation. Object groups move these.
class Transform {
public:
    vec3f position;
    vec3f scale = vec3f(1.0f, 1.0f, 1.0f);
    Quaternion orientation;
};

// A placed, textured instance of a shared mesh. Neither mesh nor texture is owned. The
// orientation is a per-draw accumulator: turns added during a frame are consumed by the next
// draw, which resets it to the identity.
class ObjectApp {
public:
    Object3D* mesh = nullptr;
    Texture* texture = nullptr;
    Transform transform;
    // The mesh point placed at the position, about which the object turns and scales.
    vec3f anchor;

    ObjectApp() = default;
    ObjectApp(float x, float y, float z, Object3D* mesh, Texture* texture);

    void init(float x, float y, float z, Object3D* mesh, Texture* texture);
    void setObject3D(Object3D* m) { mesh = m; }
    Object3D* getObject3D() const { return mesh; }
    Texture* getTexture() const { return texture; }
    void setAnchor(float x, float y, float z) { anchor = vec3f(x, y, z); }
    vec3f& getAnchor() { return anchor; }
    void setScale(float x, float y, float z) { transform.scale = vec3f(x, y, z); }
    vec3f& scale() { return transform.scale; }
    float& x() { return transform.position.x; }
    float& y() { return transform.position.y; }
    float& z() { return transform.position.z; }
    vec3f& position() { return transform.position; }
    Quaternion& orientation() { return transform.orientation; }
    void setOrientation(const Quaternion& q) { transform.orientation = q; }

    // Each turn is about the object's own axes as already turned by the earlier calls of the
    // frame: yaw about z (up), pitch about x, roll about y, in degrees.
    void addYaw(float degrees);
    void addPitch(float degrees);
    void addRoll(float degrees);

    // The model matrix T(position) R(orientation) S(scale) T(-anchor).
    void modelMatrix(float* m) const;

    // Draws with the bound shader (which has "projMat" already) and resets the orientation.
    void render(float* mv);
    // The caller has bound the texture.
    void renderWithPreviousTexture(float* mv);
    // The caller has bound the texture and the mesh's vertex input is still bound.
    void renderWithPreviousTextureAndPreviousModel(float* mv);

    // Each appends on the right, m = m x transform, through a temporary. Angles in radians, except
    // rotationDegres (degrees).
    static void translateMat(float x, float y, float z, float* m);
    static void scaleTo(float sx, float sy, float sz, float* m);
    static void rotation(float angle, float x, float y, float z, float* m);
    static void rotationDegres(float degrees, float x, float y, float z, float* m);
    static void rotX(float angle, float* m);
    static void rotY(float angle, float* m);
    static void rotZ(float angle, float* m);

private:
    void addTurn(float degrees, float ax, float ay, float az);
    void draw(float* mv, bool bindTexture, bool previousModel);
};
