#version 120
// The body of water seen from outside or from above: the box spans z 0 to 2 in its own mesh, 2 being
// the surface once it is placed.
attribute vec3 inVertex;
attribute vec2 inTexCoord;
attribute vec3 inColor;
attribute vec3 inNormal;

uniform mat4 mvMat;
uniform mat4 projMat;

varying vec2 vTexCoord;
varying float vHeight;

void main() {
    vTexCoord = inTexCoord * 4.0;
    vHeight = clamp(inVertex.z * 0.5, 0.0, 1.0);
    gl_Position = projMat * (mvMat * vec4(inVertex, 1.0));
}
