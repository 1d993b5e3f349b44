// The OpenGL side of a Shader, shared by the headless backend (which keeps the same fields and
// compiles nothing); the Direct3D 12 edition has its own (d3d12/ShaderGpu.h). GLShader.h, the one
// declaration of what every backend's Shader offers, includes it as <ShaderGpu.h>.
#pragma once

// The Direct3D 12 build puts d3d12/ first on the include path, so that d3d12/ShaderGpu.h is found.
#ifdef KELMAR_D3D12
#error "gl/ShaderGpu.h in the Direct3D 12 build: include it as <ShaderGpu.h> so that d3d12's is found"
#endif

#include <memory>
#include <string>
#include <vector>

struct GLShaderIds {
    unsigned program = 0;
    unsigned vertexShader = 0;
    unsigned fragmentShader = 0;
    // Both stages compiled and the program linked. Some drivers link a program that lacks
    // a stage (the fixed pipeline fills in); such a program is treated as not linked.
    bool linked = false;
};

// The program is built from baseName + ".vert" and baseName + ".frag" (GLSL). Failures are
// reported as one line and the shader carries on (a broken program draws nothing). Uniform
// locations are looked up again at every bind.
class ShaderGpu {
public:
    std::unique_ptr<GLShaderIds> ids = std::make_unique<GLShaderIds>();
    // The base name given to load, for messages.
    std::string baseName;
    // Names sent that the uniform table lacks, each looked up in the program once (see the sends).
    std::vector<std::string> namesOutsideLayout;

    // Called right before each draw when set, with this shader bound (tests read back the state
    // a draw is made with: the program, its uniforms, the colour and depth writes).
    static void (*beforeDraw)();

    // The whole file, or "" after "Could not load shader: <path>" on standard error.
    static std::string loadShader(const std::string& path);

    unsigned programId() const { return ids ? ids->program : 0; }

protected:
    // Deletes the GPU program and shader objects; the shader stops being `Shader::bound`.
    void release();
};
