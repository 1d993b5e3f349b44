#version 120
uniform sampler2D texture0;
uniform sampler2D texture1;
uniform vec3 lightDirection;

varying vec2 vTexCoord;
varying vec3 vColor;
varying vec3 vNormal;
varying vec2 vCausticCoord;
varying float vDepth;
varying float vFog;

void main() {
    vec4 t = texture2D(texture0, vTexCoord);
    vec3 n = normalize(vNormal);
    vec3 l = normalize(lightDirection);
    float sun = clamp(dot(n, -l), 0.0, 1.0);
    float caustic = texture2D(texture1, vCausticCoord).r;
    // Light fades and turns blue-green on its way down.
    vec3 tint = mix(vec3(0.95, 1.0, 1.0), vec3(0.55, 0.80, 0.85), vDepth);
    vec3 lit = t.rgb * vColor * tint * (0.42 + 0.62 * sun);
    lit = lit + vec3(0.75, 0.95, 1.0) * caustic * (0.15 + 0.55 * sun) * (1.0 - vDepth * 0.6);
    // Downward faces just under the surface are the surface itself seen from below: bright and rippling.
    float surface = clamp(-n.z, 0.0, 1.0) * clamp(1.0 - vDepth * 8.0, 0.0, 1.0);
    lit = mix(lit, vec3(0.45, 0.78, 0.82) + vec3(0.5, 0.6, 0.6) * caustic, surface);
    vec3 haze = mix(vec3(0.16, 0.52, 0.60), vec3(0.02, 0.16, 0.26), vDepth);
    gl_FragColor = vec4(mix(lit, haze, vFog), t.a);
}
