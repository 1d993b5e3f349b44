#version 120
// Colour writes are off while it draws: only the depth counts.
void main() {
    gl_FragColor = vec4(1.0);
}
