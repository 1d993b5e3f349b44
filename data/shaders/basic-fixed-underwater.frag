#version 120
uniform sampler2D texture0;
uniform sampler2D texture1;

varying vec2 vTexCoord;
varying vec2 vCausticCoord;
varying vec3 vLight;
varying float vCaustic;
varying float vSurface;
varying vec3 vHaze;
varying float vFog;

void main() {
    vec4 t = texture2D(texture0, vTexCoord);
    float caustic = texture2D(texture1, vCausticCoord).r;
    vec3 lit = t.rgb * vLight + vec3(0.75, 0.95, 1.0) * (caustic * vCaustic);
    lit = mix(lit, vec3(0.45, 0.78, 0.82) + vec3(0.5, 0.6, 0.6) * caustic, vSurface);
    gl_FragColor = vec4(mix(lit, vHaze, vFog), t.a);
}
