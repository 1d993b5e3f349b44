#version 120
uniform sampler2D texture0;

varying vec2 vTexCoord;
varying float vHeight;

void main() {
    vec4 t = texture2D(texture0, vTexCoord);
    vec3 deep = vec3(0.02, 0.18, 0.28);
    vec3 shallow = vec3(0.20, 0.62, 0.68);
    vec3 c = mix(deep, shallow, vHeight) * (0.55 + 0.7 * t.rgb);
    gl_FragColor = vec4(c, mix(0.88, 0.55, vHeight) * (0.7 + 0.3 * t.a));
}
