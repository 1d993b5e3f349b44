#version 120
uniform sampler2D texture0;
uniform vec3 lightDirection;

varying vec2 vTexCoord;
varying vec3 vColor;
varying vec3 vNormal;
varying float vHeight;

void main() {
    vec4 t = texture2D(texture0, vTexCoord);
    float sun = clamp(dot(normalize(vNormal), -normalize(lightDirection)), 0.0, 1.0);
    // Things below the ground line (rolled over the world's rim) sink into shadow.
    float under = clamp(-vHeight * 0.1, 0.0, 0.6);
    gl_FragColor = vec4(t.rgb * vColor * (0.35 + 0.75 * sun) * (1.0 - under), t.a);
}
