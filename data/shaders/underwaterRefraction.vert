#version 120
// A lit surface seen through moving water: texture unit 1 holds a bending map whose red and green
// push the texture lookup around; "offset" scrolls the map so the bending drifts.
attribute vec3 inVertex;
attribute vec2 inTexCoord;
attribute vec3 inColor;
attribute vec3 inNormal;

uniform mat4 mvMat;
uniform mat4 projMat;
uniform mat4 refractionModelMat;
uniform mat3 inverseModelMat;
uniform vec3 lightDirection;
uniform vec2 offset;

varying vec2 vTexCoord;
varying vec2 vBendCoord;
varying vec3 vColor;
varying vec3 vNormal;

void main() {
    vTexCoord = inTexCoord;
    vBendCoord = (refractionModelMat * vec4(inVertex, 1.0)).xy * 0.05 + offset;
    vColor = inColor;
    vNormal = inNormal * inverseModelMat;
    gl_Position = projMat * (mvMat * vec4(inVertex, 1.0));
}
