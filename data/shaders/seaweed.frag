#version 120
uniform sampler2D texture0;

varying vec2 vTexCoord;
varying vec3 vColor;
varying float vFog;

void main() {
    vec4 t = texture2D(texture0, vTexCoord);
    // Leaves are cut out rather than blended, so fronds drawn in any order hide each other correctly.
    if (t.a < 0.5)
        discard;
    vec3 c = t.rgb * vColor * vec3(0.6, 0.85, 0.8);
    gl_FragColor = vec4(mix(c, vec3(0.02, 0.16, 0.26), vFog), 1.0);
}
