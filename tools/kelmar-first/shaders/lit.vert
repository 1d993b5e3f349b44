#version 120
// Textured geometry lit by one directional light; the first program's shader.
attribute vec3 inVertex;
attribute vec2 inTexCoord;
attribute vec3 inColor;
attribute vec3 inNormal;

uniform mat4 mvMat;
uniform mat4 projMat;
uniform mat3 inverseModelMat;
uniform vec3 lightDirection;

varying vec2 vTexCoord;
varying vec3 vColor;
varying float vLight;

void main() {
    // Normals go through the inverse transpose of the model's 3 x 3: n * M^-1 is (M^-1)^T n.
    vec3 n = normalize(inNormal * inverseModelMat);
    // Both faces are lit alike (the flag is seen from either side).
    vLight = 0.35 + 0.65 * abs(dot(n, -normalize(lightDirection)));
    vTexCoord = inTexCoord;
    vColor = inColor;
    gl_Position = projMat * (mvMat * vec4(inVertex, 1.0));
}
