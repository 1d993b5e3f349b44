#version 120
uniform sampler2D texture0;
uniform float ratio;

varying vec2 vTexCoord;
varying vec3 vColor;

void main() {
    vec4 t = texture2D(texture0, vTexCoord);
    // With the black pixel bound this is black at opacity "ratio".
    gl_FragColor = vec4(t.rgb * vColor, t.a * clamp(ratio, 0.0, 1.0));
}
