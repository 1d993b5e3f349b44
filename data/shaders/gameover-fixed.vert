#version 120
// Unlit textured geometry drained of colour and tinted red: the look of a lost game.
attribute vec3 inVertex;
attribute vec2 inTexCoord;
attribute vec3 inColor;
attribute vec3 inNormal;

uniform mat4 mvMat;
uniform mat4 projMat;

varying vec2 vTexCoord;
varying vec3 vColor;

void main() {
    vTexCoord = inTexCoord;
    vColor = inColor;
    gl_Position = projMat * (mvMat * vec4(inVertex, 1.0));
}
