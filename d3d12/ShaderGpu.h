// The Direct3D 12 side of a Shader: both compiled stages, the two pipeline states (with and
// without depth testing) and the 512-byte block of uniform values that every draw copies into
// its own constant slot. GLShader.h (gl/), the one declaration of what every backend's Shader
// offers, includes it as <ShaderGpu.h>; this folder comes first on the include path.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct ID3D10Blob;
struct ID3D12PipelineState;

struct ShaderPipeline {
    struct InputElement {
        const char* semantic = nullptr;
        unsigned components = 0;
    };
    InputElement inputLayout[4];
    unsigned inputLayoutCount = 0;
    ID3D10Blob* vertexShaderCode = nullptr;
    ID3D10Blob* pixelShaderCode = nullptr;
    ID3D12PipelineState* pipelineDepth = nullptr;
    ID3D12PipelineState* pipelineNoDepth = nullptr;
    float constants[128] = {};
    uint32_t constantSlot = 0;
    int32_t vertexInput = 0;
    // The index buffer of the last draw, for draws that give only a count.
    int32_t indexBuffer = -1;
    // The program defines ALPHA_CUTOUT: its pixels under half alpha are left out (see compile).
    bool alphaCutout = false;

    ShaderPipeline() = default;
    ~ShaderPipeline();
    ShaderPipeline(const ShaderPipeline&) = delete;
    ShaderPipeline& operator=(const ShaderPipeline&) = delete;
};

// The program is one HLSL file (base path + ".hlsl") holding VSMain and PSMain, compiled for
// vs_5_0 and ps_5_0; it may include files from its own folder (`#include "common.hlsli"`).
// Uniforms are stored by name into the bound shader's constant block, each starting on a
// 16-byte register. A shader that does not compile ends the program after the compiler's
// message: the game cannot run without it.
class ShaderGpu {
public:
    // Null only in a shader moved from, which may only be destroyed or assigned to.
    std::unique_ptr<ShaderPipeline> pipeline = std::make_unique<ShaderPipeline>();

    // Compiles both stages of `source`, whose `#include "name"` lines read includeFolder/name;
    // false with the compiler's message in `message` when either stage fails. (load() with the
    // reporting and the exit.)
    bool compileSource(const std::string& source, std::string& message,
                       const std::string& includeFolder = "data/shaders");
    // The source has a line `#define ALPHA_CUTOUT`: its pipelines cut out instead of blending.
    static bool definesAlphaCutout(const std::string& source);
};
