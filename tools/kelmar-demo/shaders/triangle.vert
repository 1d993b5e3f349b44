#version 120
// Written for both the 3.0 and the legacy 2.1 context.
attribute vec3 inVertex;
attribute vec2 inTexCoord;
attribute vec3 inColor;
attribute vec3 inNormal;
uniform mat4 mvMat;
uniform mat4 projMat;
varying vec3 colour;

void main() {
    colour = inColor;
    gl_Position = projMat * mvMat * vec4(inVertex, 1.0);
}
