#pragma once

#include "Quaternion.h"

// Matrices are plain float arrays in column-major order acting on column vectors: a 4 x 4
// element (row r, column c) is at 4c + r, the translation at 12, 13, 14. 3 x 3 matrices use 3c + r.
// Angles in degrees are converted with the single-precision factor 0.017453292.
//
// The engine's conventions, in one place:
// - z is up. The game's world has z up (water surface at z = 0, rooms spread over x and y), yaw
//   turns about z, and a camera is placed with World::lookAt(..., 0, 0, 1). View space itself is
//   OpenGL's: right-handed, looking down -z.
// - Degrees: whatever a game or a program turns (ObjectApp::addYaw/addPitch/addRoll,
//   ObjectText's yaw, Quaternion::fromAxisAndAngle, every name ending in "Degres"/"Degrees",
//   perspectiveProjection's field of view).
// - Radians: the raw matrix rotations rotX, rotY, rotZ, rotation and rotatef (World, ObjectApp,
//   ObjectText and here).
// - vec3f + float adds the number to each component (a colour or a box grown on every side);
//   vec3f * float scales; vec3f * vec3f multiplies component by component (see vec3f.h).

void identity(float* m);
// out = a b. out must not alias a or b.
void mulMat(const float* a, const float* b, float* out);
// out = a b through a temporary, so out may be a or b.
void mulMatSafe(const float* a, const float* b, float* out);
// m = R m: the rotation is applied on the left, so a translation in m is rotated too.
void rotatefDegres(float* m, float angle, float x, float y, float z);
// rotatefDegres with the angle in radians.
void rotatef(float* m, float angle, float x, float y, float z);
// Multiplies by the rows of m taken as columns: for a rotation matrix this applies the inverse
// rotation, and the translation is ignored.
void mulVectorMatrix(float* x, float* y, float* z, const float* m);
// Four-component form of mulVectorMatrix.
void mulVector4Matrix(float& x, float& y, float& z, float& w, const float* m);
void transpose(float* m);
// Writes only the perspective terms; callers load the identity first. A zero depth range,
// field of view or aspect leaves m unchanged.
void perspectiveProjection(float* m, float fovyDegrees, float aspect, float zNear, float zFar);
// Writes only the upper-left 3 x 3 block.
void quaternionToMatrix4x4(const Quaternion& q, float* m);
void matrix4x4ToMatrix3x3(const float* src, float* dst);
// A singular matrix (determinant exactly 0) leaves dst unchanged.
void inverse3x3(const float* src, float* dst);
