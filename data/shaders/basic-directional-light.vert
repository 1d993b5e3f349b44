#version 120
// Textured geometry lit by one distant light with a soft ambient floor.
attribute vec3 inVertex;
attribute vec2 inTexCoord;
attribute vec3 inColor;
attribute vec3 inNormal;

uniform mat4 mvMat;
uniform mat4 projMat;
uniform mat4 modelMat;
uniform mat3 inverseModelMat;
uniform vec3 lightDirection;

varying vec2 vTexCoord;
varying vec3 vColor;
varying vec3 vNormal;
varying float vHeight;

void main() {
    vTexCoord = inTexCoord;
    vColor = inColor;
    vNormal = inNormal * inverseModelMat;
    vHeight = (modelMat * vec4(inVertex, 1.0)).z;
    gl_Position = projMat * (mvMat * vec4(inVertex, 1.0));
}
