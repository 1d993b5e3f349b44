#version 120
uniform sampler2D texture0;

varying vec2 vTexCoord;
varying vec3 vColor;
varying float vLight;

void main() {
    vec4 t = texture2D(texture0, vTexCoord);
    gl_FragColor = vec4(t.rgb * vColor * vLight, 1.0);
}
