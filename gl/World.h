// Shared with the Direct3D 12 edition: no OpenGL.
#pragma once

#include "vec3f.h"

// One camera setup: a model-view matrix (the view, to which model transforms are appended), a
// projection and the six planes of the view frustum. Matrices are column-major float[16] acting
// on column vectors; view space is right-handed and looks down -z. The world drawn through it has
// z up: a camera is placed with lookAt(eye, target, 0, 0, 1). Construction leaves everything unset:
// owners load both identities first.
class World {
public:
    // a x + b y + c z + d >= 0 on the inner side.
    struct Plane {
        float a, b, c, d;
    };

    float modelView[16];
    float projection[16];
    // Left, right, top, bottom, far, near; filled by updateFrustum.
    Plane frustum[6];

    void loadIdentityModelView();
    void loadIdentityProjection();
    // Writes only the perspective terms over the current projection (load the identity first).
    // A zero depth range, field of view or aspect leaves the projection unchanged.
    void perspectiveProjection(float fovyDegrees, float aspect, float zNear, float zFar);
    // Writes only the orthographic terms; element 15 keeps the identity's 1.
    void orthographicProjection(float left, float right, float bottom, float top, float zNear, float zFar);
    // Replaces the model-view with the view from eye towards center. An eye at the centre or an up
    // vector along the view direction leaves zero rows (vectors of length 0 stay unnormalised), so
    // everything collapses onto the view axis; callers avoid both.
    void lookAt(float eyeX, float eyeY, float eyeZ, float centerX, float centerY, float centerZ, float upX,
                float upY, float upZ);

    // The viewing direction of the current model-view.
    vec3f getForward() const;
    vec3f getUp() const;
    float* getMVMat() { return modelView; }
    float* getProjMat() { return projection; }

    // Each appends on the right: model-view = model-view x transform. Angles in radians, except
    // rotationDegrees.
    void translate(float x, float y, float z);
    void rotX(float a);
    void rotY(float a);
    void rotZ(float a);
    // Rotation about an axis that is not normalised.
    void rotation(float angle, float x, float y, float z);
    void rotationDegrees(float angle, float x, float y, float z);

    // Recomputes the planes from projection x model-view.
    void updateFrustum();
    // (a, b, c, d) divided by the length of (a, b, c).
    static Plane extractPlane(float a, float b, float c, float d);
    // A sphere exactly at distance -radius behind a plane is outside.
    bool sphereInFrustum(float x, float y, float z, float radius) const;
    // A point exactly on a plane is inside.
    bool PointInFrustum(float x, float y, float z) const;
};
