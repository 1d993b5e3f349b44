// Shared with the Direct3D 12 edition: no OpenGL.
#include "ObjectApp.h"

#include <cmath>

#include "Matrix.h"

namespace {

// Pi / 180, one degree in radians: 90 degrees becomes about 1.5708.
const float degreesToRadians = 0.017453292f;

// Appends r on the right of m (m = m x r). mulMatSafe reads m as the left operand while it writes
// the product back into m.
void appendRight(float* m, const float* r) {
    mulMatSafe(m, r, m);
}

} // namespace

ObjectApp::ObjectApp(float x, float y, float z, Object3D* mesh, Texture* texture) {
    init(x, y, z, mesh, texture);
}

void ObjectApp::init(float x, float y, float z, Object3D* m, Texture* t) {
    transform.position = vec3f(x, y, z);
    mesh = m;
    texture = t;
}

void ObjectApp::addTurn(float degrees, float ax, float ay, float az) {
    // Builds a unit quaternion for a turn about (ax, ay, az), which the callers give as a unit
    // vector: the sine of the half angle scales the axis and its cosine is w. For 90 degrees about
    // z, half is about 0.785 and added is (0, 0, 0.7071, 0.7071).
    const float half = degrees * degreesToRadians / 2.0f;
    const float s = std::sin(half);
    const Quaternion added(ax * s, ay * s, az * s, std::cos(half));
    // The new turn is the left operand of the product with the turns already gathered since the
    // last draw.
    transform.orientation = Quaternion::grassman(added, transform.orientation);
}

void ObjectApp::addYaw(float degrees) {
    addTurn(degrees, 0, 0, 1);
}
void ObjectApp::addPitch(float degrees) {
    addTurn(degrees, 1, 0, 0);
}
void ObjectApp::addRoll(float degrees) {
    addTurn(degrees, 0, 1, 0);
}

void ObjectApp::modelMatrix(float* m) const {
    // Each step appends on the right, so vertices meet the steps in reverse: -anchor first, then
    // scale, rotation and position. With anchor (1, 0, 0), scale 2, no turn and position (5, 0,
    // 0), the mesh point (1, 0, 0) moves to the origin, stays there, and lands on (5, 0, 0).
    identity(m);
    translateMat(transform.position.x, transform.position.y, transform.position.z, m);
    float r[16];
    identity(r);
    quaternionToMatrix4x4(transform.orientation, r);
    appendRight(m, r);
    scaleTo(transform.scale.x, transform.scale.y, transform.scale.z, m);
    translateMat(-anchor.x, -anchor.y, -anchor.z, m);
}

void ObjectApp::draw(float* mv, bool bindTexture, bool previousModel) {
    float model[16];
    float modelView[16];
    modelMatrix(model);
    // The mesh receives the world matrix alone and also combined with the caller's view.
    mulMat(mv, model, modelView);
    if (bindTexture && texture) texture->bind(0);
    if (mesh) {
        if (previousModel)
            mesh->renderWithPreviousModel(model, modelView);
        else
            mesh->render(model, modelView);
    }
    // Reset after every draw, with or without a mesh: a turn that is not added again before the
    // next draw is lost.
    transform.orientation = Quaternion();
}

void ObjectApp::render(float* mv) {
    draw(mv, true, false);
}
void ObjectApp::renderWithPreviousTexture(float* mv) {
    draw(mv, false, false);
}
void ObjectApp::renderWithPreviousTextureAndPreviousModel(float* mv) {
    draw(mv, false, true);
}

void ObjectApp::translateMat(float x, float y, float z, float* m) {
    float t[16];
    identity(t);
    // In column-major layout the translation sits in the last column, elements 12 to 14.
    t[12] = x;
    t[13] = y;
    t[14] = z;
    appendRight(m, t);
}

void ObjectApp::scaleTo(float sx, float sy, float sz, float* m) {
    float s[16];
    identity(s);
    s[0] = sx;
    s[5] = sy;
    s[10] = sz;
    appendRight(m, s);
}

void ObjectApp::rotation(float angle, float x, float y, float z, float* m) {
    // rotatef applies on the left, so build R alone and append it.
    float r[16];
    identity(r);
    rotatef(r, angle, x, y, z);
    appendRight(m, r);
}

void ObjectApp::rotationDegres(float degrees, float x, float y, float z, float* m) {
    rotation(degrees * degreesToRadians, x, y, z, m);
}

void ObjectApp::rotX(float angle, float* m) {
    float r[16];
    identity(r);
    const float c = std::cos(angle), s = std::sin(angle);
    r[5] = c;
    r[9] = -s;
    r[6] = s;
    r[10] = c;
    appendRight(m, r);
}

void ObjectApp::rotY(float angle, float* m) {
    float r[16];
    identity(r);
    const float c = std::cos(angle), s = std::sin(angle);
    r[0] = c;
    r[8] = s;
    r[2] = -s;
    r[10] = c;
    appendRight(m, r);
}

void ObjectApp::rotZ(float angle, float* m) {
    float r[16];
    identity(r);
    const float c = std::cos(angle), s = std::sin(angle);
    // Column 0 is (c, s, 0), so a quarter turn maps the x axis to (0, 1, 0). rotX and rotY place
    // the same pattern on their own axes.
    r[0] = c;
    r[4] = -s;
    r[1] = s;
    r[5] = c;
    appendRight(m, r);
}
