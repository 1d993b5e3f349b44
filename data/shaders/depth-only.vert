#version 120
// The depth of the opaque geometry, laid down before its colour: positions computed exactly as
// the programs that shade it compute them.
attribute vec3 inVertex;
attribute vec2 inTexCoord;
attribute vec3 inColor;
attribute vec3 inNormal;

uniform mat4 mvMat;
uniform mat4 projMat;

void main() {
    gl_Position = projMat * (mvMat * vec4(inVertex, 1.0));
}
