#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Renderer.h"
#include "vec2f.h"
#include "vec3f.h"

struct ID3D10Blob;
struct ID3D12PipelineState;

// The Direct3D side of a Shader: both compiled stages, the two pipeline states (with and
// without depth testing) and the 512-byte block of uniform values that every draw copies into
// its own constant slot.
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

// One HLSL file (base path + ".hlsl") holding VSMain and PSMain, compiled for vs_5_0 and
// ps_5_0; it may include files from its own folder (`#include "common.hlsli"`). Set up in the
// order load, setInput, compile; then bind and draw. Uniforms are stored by name into the bound
// shader's constant block, each starting on a 16-byte register.
// A shader that does not compile ends the program after the compiler's message: the game
// cannot run without it.
class Shader {
public:
    // For uniforms: `location` is the offset in floats in the constant block (0 = right after
    // the previous uniform), `size` the number of floats.
    struct UniformLayout {
        std::string name;
        int location = 0;
        unsigned short size = 0;
    };

    std::unique_ptr<ShaderPipeline> pipeline;
    unsigned inputCount = 0;
    std::vector<UniformLayout> inputs;
    unsigned uniformCount = 0;
    std::vector<UniformLayout> uniforms;

    static Shader* bound;

    Shader();
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // Reads base + ".hlsl" and compiles both stages. Exits the program when either fails.
    bool load(const std::string& baseName);
    // Compiles both stages of `source`, whose `#include "name"` lines read includeFolder/name;
    // false with the compiler's message in `message` when either stage fails. (load() with the
    // reporting and the exit.)
    bool compileSource(const std::string& source, std::string& message,
                       const std::string& includeFolder = "data/shaders");
    // The source has a line `#define ALPHA_CUTOUT`: its pipelines cut out instead of blending.
    static bool definesAlphaCutout(const std::string& source);
    // The four fixed inputs and the uniforms with their resolved offsets.
    void setInput(Renderer::VertexInputDesc desc, const UniformLayout* layout, unsigned count);
    // Builds both pipeline states; always true.
    bool compile();

    void bind();
    void unbind() {}

    // Store into the bound shader's constants; a name it does not declare is ignored.
    void sendMatrix4x4(const char* name, const float* m);
    // Three rows of three floats, each at the start of its own register.
    void sendMatrix3x3(const char* name, const float* m);
    void sendFloat(const char* name, float v);
    void sendVector2D(const char* name, vec2f v);
    void sendVector3D(const char* name, vec3f v);
    void sendVector4D(const char* name, const float* v);

    // The mesh whose vertex buffer the next draw reads.
    void bindVertexInput(int handle) { pipeline->vertexInput = handle; }
    // One indexed triangle-list draw with this shader's constants as they are now.
    void drawIndexed(int indexBuffer, int indexCount);
    // The same with the index buffer of the previous draw.
    void drawIndexed(int indexCount);

    // Offset in floats of the uniform, or -1.
    int findUniformLocation(const char* name) const;
    bool uniformExists(const char* name) const { return findUniformLocation(name) >= 0; }

private:
    void store(const char* name, const float* values, unsigned count, unsigned stride = 0);
};
