#version 120
// Everything inside a room: sunlight from lightDirection, caustics thrown along the light, and the
// blue-green haze of the sea, thicker with distance and with depth below the surface (z = 0).
// The light is worked out per vertex (room surfaces are flat faces), leaving the fragments two
// texture reads and a few blends: the picture is full-screen and fragments dominate the frame.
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

// The depth prepass places the room's mesh with depth-only: the same positions to the bit.
invariant gl_Position;
varying vec2 vTexCoord;
varying vec2 vCausticCoord;
varying vec3 vLight;
varying float vCaustic;
varying float vSurface;
varying vec3 vHaze;
varying float vFog;

void main() {
    vec4 world = modelMat * vec4(inVertex, 1.0);
    vec4 eye = mvMat * vec4(inVertex, 1.0);
    // Normals go through the inverse transpose of the model's 3 x 3: row vector times the inverse.
    vec3 n = normalize(inNormal * inverseModelMat);
    float sun = clamp(dot(n, -normalize(lightDirection)), 0.0, 1.0);
    float depth = clamp(-world.z / 20.0, 0.0, 1.0);
    // Light fades and turns blue-green on its way down.
    vec3 tint = mix(vec3(0.95, 1.0, 1.0), vec3(0.55, 0.80, 0.85), depth);
    vLight = inColor * tint * (0.42 + 0.62 * sun);
    vCaustic = (0.15 + 0.55 * sun) * (1.0 - depth * 0.6);
    // Downward faces just under the surface are the surface itself seen from below.
    vSurface = clamp(-n.z, 0.0, 1.0) * clamp(1.0 - depth * 8.0, 0.0, 1.0);
    vHaze = mix(vec3(0.16, 0.52, 0.60), vec3(0.02, 0.16, 0.26), depth);
    vFog = clamp(length(eye.xyz) * (1.0 + depth * 0.8) / 75.0, 0.0, 0.92);
    vTexCoord = inTexCoord;
    // The refraction matrix turns the light direction onto -z, so x and y here are where a sunbeam
    // through this point crossed the surface: the caustics slide across slopes the way light does.
    vCausticCoord = (refractionModelMat * vec4(inVertex, 1.0)).xy * 0.08;
    gl_Position = projMat * eye;
}
