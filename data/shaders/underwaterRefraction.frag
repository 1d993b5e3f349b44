#version 120
uniform sampler2D texture0;
uniform sampler2D texture1;
uniform vec3 lightDirection;

varying vec2 vTexCoord;
varying vec2 vBendCoord;
varying vec3 vColor;
varying vec3 vNormal;

void main() {
    vec2 bend = (texture2D(texture1, vBendCoord).rg - vec2(0.5, 0.5)) * 0.06;
    vec4 t = texture2D(texture0, vTexCoord + bend);
    float sun = clamp(dot(normalize(vNormal), -normalize(lightDirection)), 0.0, 1.0);
    vec3 c = t.rgb * vColor * (0.45 + 0.6 * sun) * vec3(0.7, 0.9, 0.95);
    gl_FragColor = vec4(c, t.a);
}
