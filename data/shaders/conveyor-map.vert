#version 120
// Ground tiles of the small round world: flat within "terrainRay" of the centre, then curving down
// like a horizon. "pos" is the tile's place relative to the centre and shades tiles in a checker.
attribute vec3 inVertex;
attribute vec2 inTexCoord;
attribute vec3 inColor;
attribute vec3 inNormal;

uniform mat4 finalMatrix;
uniform mat4 mvMat;
uniform mat4 projMat;
uniform mat4 modelMat;
uniform vec2 pos;
uniform float terrainRay;
uniform vec3 lightDirection;

varying vec2 vTexCoord;
varying vec3 vColor;
varying float vLight;

void main() {
    vec4 world = modelMat * vec4(inVertex, 1.0);
    float beyond = max(length(world.xy) - terrainRay, 0.0);
    float drop = beyond * beyond * 0.125;
    vec4 eye = mvMat * vec4(inVertex, 1.0);
    // mvMat's third column carries world z into view space: push the point down along it.
    eye = eye - vec4(mvMat[2].xyz * drop, 0.0);
    float slope = clamp(beyond * 0.25, 0.0, 1.0);
    vec3 n = normalize(vec3(world.xy * slope * 0.1, 1.0));
    vLight = 0.4 + 0.7 * clamp(dot(n, -normalize(lightDirection)), 0.0, 1.0);
    float checker = abs(floor(pos.x) + floor(pos.y)) * 0.5;
    checker = (checker - floor(checker)) * 0.16;
    vTexCoord = inTexCoord;
    vColor = inColor * (0.92 + checker);
    gl_Position = projMat * eye;
}
