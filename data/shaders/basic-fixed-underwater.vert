#version 120
// Everything inside a room: sunlight from lightDirection, caustics thrown along the light, and the
// blue-green haze of the sea, thicker with distance and with depth below the surface (z = 0).
attribute vec3 inVertex;
attribute vec2 inTexCoord;
attribute vec3 inColor;
attribute vec3 inNormal;

uniform mat4 mvMat;
uniform mat4 projMat;
uniform mat4 modelMat;
uniform mat3 inverseModelMat;
uniform mat4 refractionModelMat;
uniform vec3 lightDirection;

varying vec2 vTexCoord;
varying vec3 vColor;
varying vec3 vNormal;
varying vec2 vCausticCoord;
varying float vDepth;
varying float vFog;

void main() {
    vec4 world = modelMat * vec4(inVertex, 1.0);
    vec4 eye = mvMat * vec4(inVertex, 1.0);
    vTexCoord = inTexCoord;
    vColor = inColor;
    // Normals go through the inverse transpose of the model's 3 x 3: row vector times the inverse.
    vNormal = inNormal * inverseModelMat;
    // The refraction matrix turns the light direction onto -z, so x and y here are where a sunbeam
    // through this point crossed the surface: the caustics slide across slopes the way light does.
    vCausticCoord = (refractionModelMat * vec4(inVertex, 1.0)).xy * 0.08;
    vDepth = clamp(-world.z / 20.0, 0.0, 1.0);
    float density = (1.0 + vDepth * 0.8) / 75.0;
    vFog = clamp(length(eye.xyz) * density, 0.0, 0.92);
    gl_Position = projMat * eye;
}
