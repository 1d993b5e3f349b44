#version 120
// The depth of the room's mesh, laid down before the opaque passes shade it: positions computed
// as basic-fixed-underwater computes them, both invariant, so the depth is the same to the bit.
attribute vec3 inVertex;

uniform mat4 mvMat;
uniform mat4 projMat;

invariant gl_Position;

void main() {
    gl_Position = projMat * (mvMat * vec4(inVertex, 1.0));
}
