#version 120
// Seaweed sways by "offset": the foot stays put and the bend grows towards the tip, which the
// frond's texture coordinate t measures (0 at the foot, 1 at the tip).
attribute vec3 inVertex;
attribute vec2 inTexCoord;
attribute vec3 inColor;
attribute vec3 inNormal;

uniform mat4 mvMat;
uniform mat4 projMat;
uniform vec3 offset;

varying vec2 vTexCoord;
varying vec3 vColor;
varying float vFog;

void main() {
    float bend = inTexCoord.y * inTexCoord.y;
    vec3 p = inVertex + vec3(offset.x * 1.6, offset.y * 1.6, offset.z * 0.3) * bend;
    vec4 eye = mvMat * vec4(p, 1.0);
    vTexCoord = inTexCoord;
    vColor = inColor * (0.6 + 0.4 * inTexCoord.y);
    vFog = clamp(length(eye.xyz) / 55.0, 0.0, 0.92);
    gl_Position = projMat * eye;
}
