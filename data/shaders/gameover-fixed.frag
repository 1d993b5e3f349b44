#version 120
uniform sampler2D texture0;

varying vec2 vTexCoord;
varying vec3 vColor;

void main() {
    vec4 t = texture2D(texture0, vTexCoord);
    float grey = dot(t.rgb * vColor, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(grey * vec3(1.0, 0.35, 0.3), t.a);
}
