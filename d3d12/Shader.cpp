// Direct3D 12 Shader: HLSL compilation, the two pipeline states, the constant block and draws.
#include "GLShader.h"

#include <windows.h>

#include <d3d12.h>
#include <d3dcompiler.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <list>
#include <regex>
#include <sstream>
#include "D3D12Library.h"
#include "Diagnostics.h"

// The shader whose constant block store() writes and whose pipeline drawIndexed() uses; bind()
// sets it, the destructor clears it and both moves carry it to the new object, so it never points
// at a dead or emptied Shader.
Shader* Shader::bound = nullptr;

namespace {

// Releases one reference when the pointer is set and always nulls it, so calling it twice or on an
// empty slot does nothing; compileStage and the destructors rely on that.
template <class T> void release(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

// The compiler's message blob is not NUL-terminated.
std::string blobText(ID3DBlob* blob) {
    // No blob means the compiler had nothing to say: an empty string.
    if (!blob) return {};
    return std::string(static_cast<const char*>(blob->GetBufferPointer()), blob->GetBufferSize());
}

// `#include "name"` in a shader file: the file of that name in the folder of the shader
// files, read whole. The compiler asks for each include while it reads the source and gives
// the text back when done.
class IncludeFolder : public ID3DInclude {
public:
    explicit IncludeFolder(std::string folder) : folder(std::move(folder)) {}

    // Include type and parent are ignored, so nested includes are also looked up directly in the
    // one folder; E_FAIL on a missing file lets the compiler report the failed include itself.
    HRESULT STDMETHODCALLTYPE Open(D3D_INCLUDE_TYPE, LPCSTR name, LPCVOID, LPCVOID* data,
                                   UINT* bytes) override {
        std::ifstream file(folder + "/" + name, std::ios::binary);
        if (!file) return E_FAIL;
        std::ostringstream text;
        text << file.rdbuf();
        // A std::list keeps each text in place while later includes are added, so the pointer
        // handed to the compiler stays valid until Close.
        opened.push_back(text.str());
        *data = opened.back().data();
        *bytes = static_cast<UINT>(opened.back().size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Close(LPCVOID data) override {
        // Finds the text by the pointer given out in Open and drops it.
        opened.remove_if([data](const std::string& text) { return text.data() == data; });
        return S_OK;
    }

private:
    std::string folder;
    std::list<std::string> opened;
};

// One stage; the compiler's message (errors or warnings) goes into `message`.
bool compileStage(const std::string& source, const std::string& includeFolder, const char* name,
                  const char* entry, const char* target, ID3DBlob*& code, std::string& message) {
    // The old blob goes first, so a failed compile leaves `code` null rather than a stale stage.
    release(code);
    ID3DBlob* errors = nullptr;
    IncludeFolder includes(includeFolder);
    // The compile entry is looked up at run time from the loaded compiler library and may be
    // absent.
    const pD3DCompile compile = d3d12Library().compile;
    if (!compile) {
        // Each piece of `message` goes on its own line, so both stages' texts can share one
        // string.
        message += (message.empty() ? "" : "\n") + std::string(name) + ": the HLSL compiler is not available";
        return false;
    }
    // No macros and no flags; `name` labels the source in the compiler's messages.
    const HRESULT hr =
        compile(source.data(), source.size(), name, nullptr, &includes, entry, target, 0, 0, &code, &errors);
    std::string text = blobText(errors);
    // Trailing NULs and newlines are cut so the joined message has no blank lines.
    while (!text.empty() && (text.back() == '\0' || text.back() == '\n'))
        text.pop_back();
    if (!text.empty()) message += (message.empty() ? "" : "\n") + text;
    release(errors);
    // Warnings with a successful compile still return true; their text stays in `message`.
    if (FAILED(hr) || !code) {
        release(code);
        // A generic line only when the compiler gave no text, so a failure always carries some
        // reason.
        if (text.empty())
            message += (message.empty() ? "" : "\n") + std::string(name) + ": " + entry + " does not compile";
        return false;
    }
    return true;
}

} // namespace

// Each pointer holds one reference; the struct cannot be copied, so only this destructor releases
// them.
ShaderPipeline::~ShaderPipeline() {
    release(vertexShaderCode);
    release(pixelShaderCode);
    release(pipelineDepth);
    release(pipelineNoDepth);
}

Shader::Shader() = default;

Shader::~Shader() {
    if (bound == this) bound = nullptr;
}

// The pipeline moves with ShaderGpu and `other` is left with a null pipeline and zero counts.
Shader::Shader(Shader&& other) noexcept
    : ShaderGpu(std::move(other)), inputCount(other.inputCount), inputs(std::move(other.inputs)),
      uniformCount(other.uniformCount), uniforms(std::move(other.uniforms)) {
    other.inputCount = 0;
    other.uniformCount = 0;
    if (bound == &other) bound = this;
}

Shader& Shader::operator=(Shader&& other) noexcept {
    if (this == &other) return *this;
    // This object's pipeline is replaced, so a binding to it is dropped before it may be taken
    // over from `other`.
    if (bound == this) bound = nullptr;
    ShaderGpu::operator=(std::move(other));
    inputCount = other.inputCount;
    inputs = std::move(other.inputs);
    uniformCount = other.uniformCount;
    uniforms = std::move(other.uniforms);
    other.inputCount = 0;
    other.uniformCount = 0;
    if (bound == &other) bound = this;
    return *this;
}

bool ShaderGpu::compileSource(const std::string& source, std::string& message,
                              const std::string& includeFolder) {
    // Only this compile's messages stay in `message`.
    message.clear();
    // Read from the text before compiling; compile() uses it to choose cut-out or blending when it
    // builds the pipelines.
    pipeline->alphaCutout = definesAlphaCutout(source);
    // The pixel stage is tried only after the vertex stage succeeds, so a vertex error is the only
    // failure reported.
    return compileStage(source, includeFolder, "vertex shader", "VSMain", "vs_5_0",
                        pipeline->vertexShaderCode, message) &&
           compileStage(source, includeFolder, "pixel shader", "PSMain", "ps_5_0", pipeline->pixelShaderCode,
                        message);
}

bool ShaderGpu::definesAlphaCutout(const std::string& source) {
    // Matches `#define ALPHA_CUTOUT` at the start of a line after optional spaces or tabs; `\b`
    // keeps `ALPHA_CUTOUT_X` out, and a `//` in front stops the match. Built once.
    static const std::regex directive(R"((^|\n)[ \t]*#[ \t]*define[ \t]+ALPHA_CUTOUT\b)");
    return std::regex_search(source, directive);
}

// A missing file is reported, then the empty source is compiled, fails and ends the program like
// any shader that does not compile; when it returns, it returns true.
bool Shader::load(const std::string& baseName) {
    const std::string path = baseName + ".hlsl";
    std::string source;
    std::ifstream file(path);
    if (!file) {
        diagnosticLine(DiagnosticStream::err, "Could not load shader: " + path, DiagnosticFlush::yes);
    } else {
        std::ostringstream text;
        text << file.rdbuf();
        source = text.str();
    }
    std::string message;
    // Includes are read next to the shader: "data/shaders/basic" reads data/shaders/basic.hlsl and
    // includes from data/shaders.
    const bool ok = compileSource(source, message, std::filesystem::path(path).parent_path().string());
    if (!message.empty()) diagnosticLine(DiagnosticStream::out, message.c_str());
    if (!ok) {
        // Standard output is flushed first so what was already printed there appears before the
        // fatal line on stderr.
        std::fflush(stdout);
        std::fprintf(stderr, "%s: the shader does not compile; kelmardx cannot run without it\n",
                     path.c_str());
        std::exit(1);
    }
    return true;
}

// The vertex description is ignored: every shader gets the same four inputs. Uniform locations
// count floats and start on a 4-float (16-byte) register; a location of 0 past the first entry
// means right after the previous one.
void Shader::setInput(Renderer::VertexInputDesc, const UniformLayout* layout, unsigned count) {
    static constexpr ShaderPipeline::InputElement fixedInputs[4] = {
        {"POSITION", 3}, {"TEXCOORD", 2}, {"COLOR", 3}, {"NORMAL", 3}};
    inputs.clear();
    for (const ShaderPipeline::InputElement& e : fixedInputs) {
        inputs.push_back({e.semantic, 0, static_cast<unsigned short>(e.components)});
    }
    // The inputs go to two places: the name table for lookups and the pipeline's layout for
    // compile().
    inputCount = 4;
    for (unsigned i = 0; i < 4; ++i)
        pipeline->inputLayout[i] = fixedInputs[i];
    pipeline->inputLayoutCount = 4;

    uniforms.clear();
    int offset = 0;
    // Example: mvp (size 16), then a 3x3 of size 9, then a vector of size 4, all with location 0:
    // mvp at 0, the 3x3 at 16, then 25 rounds up to 28.
    for (unsigned i = 0; i < count; ++i) {
        int wanted = layout[i].location;
        if (wanted == 0 && i > 0) wanted = offset;
        wanted = (wanted + 3) / 4 * 4;
        uniforms.push_back({layout[i].name, wanted, layout[i].size});
        offset = wanted + layout[i].size;
    }
    uniformCount = static_cast<unsigned>(uniforms.size());
}

bool Shader::compile() {
    Renderer& r = Renderer::renderer;
    ShaderPipeline& p = *pipeline;
    // Without a device or both stages nothing is built and true is still returned; the pipelines
    // stay null and bind() then sets no state.
    if (!r.device || !p.vertexShaderCode || !p.pixelShaderCode) return true;

    D3D12_INPUT_ELEMENT_DESC elements[4] = {};
    for (unsigned i = 0; i < p.inputLayoutCount; ++i) {
        elements[i].SemanticName = p.inputLayout[i].semantic;
        elements[i].SemanticIndex = 0;
        // Elements are packed back to back in slot 0 in the order POSITION, TEXCOORD, COLOR,
        // NORMAL: 3+2+3+3 floats, 44 bytes per vertex.
        elements[i].Format =
            p.inputLayout[i].components == 2 ? DXGI_FORMAT_R32G32_FLOAT : DXGI_FORMAT_R32G32B32_FLOAT;
        elements[i].InputSlot = 0;
        elements[i].AlignedByteOffset = D3D12_APPEND_ALIGNED_ELEMENT;
        elements[i].InputSlotClass = D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA;
        elements[i].InstanceDataStepRate = 0;
    }

    D3D12_GRAPHICS_PIPELINE_STATE_DESC desc = {};
    desc.pRootSignature = r.rootSignature;
    desc.VS = {p.vertexShaderCode->GetBufferPointer(), p.vertexShaderCode->GetBufferSize()};
    desc.PS = {p.pixelShaderCode->GetBufferPointer(), p.pixelShaderCode->GetBufferSize()};
    // A cut-out program keeps its pixels of alpha 0.5 and more whole and leaves the others out,
    // depth included: alpha-to-coverage on the one sample, no blending. (The same as `discard`
    // under half alpha, which Wine's compiler does not take.)
    desc.BlendState.AlphaToCoverageEnable = p.alphaCutout ? TRUE : FALSE;
    desc.BlendState.IndependentBlendEnable = FALSE;
    for (D3D12_RENDER_TARGET_BLEND_DESC& t : desc.BlendState.RenderTarget) {
        // Without cut-out, ordinary alpha blending: source (1,0,0, alpha 0.25) over blue (0,0,1)
        // gives (0.25,0,0.75); the written alpha is the source alpha.
        t.BlendEnable = p.alphaCutout ? FALSE : TRUE;
        t.LogicOpEnable = FALSE;
        t.SrcBlend = D3D12_BLEND_SRC_ALPHA;
        t.DestBlend = D3D12_BLEND_INV_SRC_ALPHA;
        t.BlendOp = D3D12_BLEND_OP_ADD;
        t.SrcBlendAlpha = D3D12_BLEND_ONE;
        t.DestBlendAlpha = D3D12_BLEND_ZERO;
        t.BlendOpAlpha = D3D12_BLEND_OP_ADD;
        t.LogicOp = D3D12_LOGIC_OP_NOOP;
        t.RenderTargetWriteMask = D3D12_COLOR_WRITE_ENABLE_ALL;
    }
    desc.SampleMask = 0xFFFFFFFFu;
    desc.RasterizerState.FillMode = D3D12_FILL_MODE_SOLID;
    desc.RasterizerState.CullMode = D3D12_CULL_MODE_BACK;
    // Counter-clockwise triangles face front and back faces are culled, so clockwise triangles are
    // not drawn.
    desc.RasterizerState.FrontCounterClockwise = TRUE;
    desc.RasterizerState.DepthBias = 0;
    desc.RasterizerState.DepthBiasClamp = 0.0f;
    desc.RasterizerState.SlopeScaledDepthBias = 0.0f;
    desc.RasterizerState.DepthClipEnable = TRUE;
    desc.RasterizerState.MultisampleEnable = FALSE;
    desc.RasterizerState.AntialiasedLineEnable = FALSE;
    desc.RasterizerState.ForcedSampleCount = 0;
    desc.RasterizerState.ConservativeRaster = D3D12_CONSERVATIVE_RASTERIZATION_MODE_OFF;
    desc.DepthStencilState.DepthEnable = TRUE;
    desc.DepthStencilState.DepthWriteMask = D3D12_DEPTH_WRITE_MASK_ALL;
    // LESS_EQUAL lets a second pass at the same depth draw over the first.
    desc.DepthStencilState.DepthFunc = D3D12_COMPARISON_FUNC_LESS_EQUAL;
    desc.DepthStencilState.StencilEnable = FALSE;
    desc.DepthStencilState.StencilReadMask = 0xFF;
    desc.DepthStencilState.StencilWriteMask = 0xFF;
    const D3D12_DEPTH_STENCILOP_DESC keep = {D3D12_STENCIL_OP_KEEP, D3D12_STENCIL_OP_KEEP,
                                             D3D12_STENCIL_OP_KEEP, D3D12_COMPARISON_FUNC_ALWAYS};
    desc.DepthStencilState.FrontFace = keep;
    desc.DepthStencilState.BackFace = keep;
    desc.InputLayout = {elements, p.inputLayoutCount};
    desc.IBStripCutValue = D3D12_INDEX_BUFFER_STRIP_CUT_VALUE_DISABLED;
    desc.PrimitiveTopologyType = D3D12_PRIMITIVE_TOPOLOGY_TYPE_TRIANGLE;
    desc.NumRenderTargets = 1;
    // These formats and the single sample must match the target and depth buffer the draws use.
    desc.RTVFormats[0] = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.DSVFormat = DXGI_FORMAT_D32_FLOAT;
    desc.SampleDesc.Count = 1;
    desc.SampleDesc.Quality = 0;
    desc.NodeMask = 0;
    desc.Flags = D3D12_PIPELINE_STATE_FLAG_NONE;

    // Recompiling replaces both states; the result is not checked, and a state that was not
    // created stays null, which bind() skips.
    release(p.pipelineDepth);
    r.device->CreateGraphicsPipelineState(&desc, __uuidof(ID3D12PipelineState),
                                          reinterpret_cast<void**>(&p.pipelineDepth));
    // The second state differs only in depth: no test and no write.
    desc.DepthStencilState.DepthEnable = FALSE;
    desc.DepthStencilState.DepthWriteMask = D3D12_DEPTH_WRITE_MASK_ZERO;
    release(p.pipelineNoDepth);
    r.device->CreateGraphicsPipelineState(&desc, __uuidof(ID3D12PipelineState),
                                          reinterpret_cast<void**>(&p.pipelineNoDepth));
    return true;
}

void Shader::bind() {
    Renderer& r = Renderer::renderer;
    // The state follows the renderer's depth switch at bind time; a later switch takes effect only
    // on the next bind.
    ID3D12PipelineState* state = r.depthEnabled ? pipeline->pipelineDepth : pipeline->pipelineNoDepth;
    // Outside an open frame list nothing is recorded, yet the shader still becomes the target of
    // uniform stores.
    if (r.commandList && r.frameListOpen && state) r.commandList->SetPipelineState(state);
    bound = this;
}

void Shader::unbind() {}

// Linear search by name; the first entry wins on duplicates, and null or unknown names give -1.
static int findLocation(const std::vector<Shader::UniformLayout>& table, const char* name) {
    if (!name) return -1;
    for (const Shader::UniformLayout& entry : table)
        if (entry.name == name) return entry.location;
    return -1;
}

int Shader::findUniformLocation(const char* name) const {
    return findLocation(uniforms, name);
}

bool Shader::uniformExists(const char* name) const {
    // Location 0 is valid, hence >= 0.
    return findUniformLocation(name) >= 0;
}

// The inputs are the fixed semantics ("POSITION", "TEXCOORD", "COLOR", "NORMAL"); their
// location stays 0.
int Shader::findInputLocation(const char* name) const {
    return findLocation(inputs, name);
}

bool Shader::inputExists(const char* name) const {
    if (!name) return false;
    for (const UniformLayout& entry : inputs)
        if (entry.name == name) return true;
    return false;
}

// Stores into the bound shader's constants; a name it does not declare is ignored.
static void store(const char* name, const float* values, unsigned count, unsigned stride = 0) {
    Shader* s = Shader::bound;
    if (!s) return;
    const int at = s->findUniformLocation(name);
    if (at < 0) return;
    float* constants = s->pipeline->constants;
    // 128 floats: 32 registers of 16 bytes.
    constexpr unsigned capacity = sizeof(ShaderPipeline::constants) / sizeof(float);
    // Rows of `stride` floats start on their own registers; a block that would run past the
    // 512 bytes is cut there.
    const unsigned groups = stride ? count / stride : 1;
    const unsigned groupSize = stride ? stride : count;
    for (unsigned g = 0; g < groups; ++g)
        for (unsigned i = 0; i < groupSize; ++i) {
            const unsigned index = unsigned(at) + g * 4 + i;
            if (index < capacity) constants[index] = values[g * groupSize + i];
        }
}

void Shader::sendMatrix4x4(const char* name, const float* m) {
    store(name, m, 16);
}

void Shader::sendMatrix3x3(const char* name, const float* m) {
    store(name, m, 9, 3);
}

void Shader::sendFloat(const char* name, float v) {
    store(name, &v, 1);
}

void Shader::sendVector2D(const char* name, vec2f v) {
    const float f[2] = {v.x, v.y};
    store(name, f, 2);
}

void Shader::sendVector3D(const char* name, vec3f v) {
    const float f[3] = {v.x, v.y, v.z};
    store(name, f, 3);
}

void Shader::sendVector4D(const char* name, const float* v) {
    store(name, v, 4);
}

void Shader::bindVertexInput(int handle) {
    // Only the handle is kept; drawIndexed() looks it up in the renderer's table at draw time.
    pipeline->vertexInput = handle;
}

void Shader::drawIndexed(int indexBuffer, int indexCount) {
    Renderer& r = Renderer::renderer;
    Shader* s = bound;
    if (!s) return;
    ShaderPipeline& p = *s->pipeline;
    // Recorded before any early return, so a later count-only draw reuses this buffer even when
    // this draw was skipped.
    p.indexBuffer = indexBuffer;
    if (!r.commandList || !r.frameListOpen || indexCount <= 0) return;
    const Renderer::VertexInput* input = r.vertexInputs.find(p.vertexInput);
    const Renderer::IndexBuffer* indices = r.indexBuffers.find(indexBuffer);
    if (!input || !indices) return;
    uint32_t slot = 0;
    // Each draw takes its own constant slot and gets a full copy of the block, so later stores do
    // not change draws already recorded; with no slot left the draw is dropped and counted.
    if (!takeSlot(r.constantSlots, slot)) {
        ++r.droppedDraws;
        return;
    }
    p.constantSlot = slot;
    D3D12_VERTEX_BUFFER_VIEW vbv;
    // The renderer's stored views are copied byte for byte, so they must share the Direct3D 12
    // view layout.
    std::memcpy(&vbv, &input->view, sizeof vbv);
    D3D12_INDEX_BUFFER_VIEW ibv;
    std::memcpy(&ibv, &indices->view, sizeof ibv);
    r.commandList->IASetVertexBuffers(0, 1, &vbv);
    r.commandList->IASetIndexBuffer(&ibv);
    std::memcpy(r.constantData + size_t(slot - Renderer::constantSlotFirst) * Renderer::constantSlotSize,
                p.constants, Renderer::constantSlotSize);
    // Root parameter 1 is the constant table; Texture::bind uses 0 and 3 for textures and 2 for
    // samplers.
    r.commandList->SetGraphicsRootDescriptorTable(1, {r.gpuDescriptor(slot)});
    // Never read past the index buffer, whatever count the caller gives.
    const unsigned available = indices->view.size / sizeof(uint32_t);
    r.commandList->DrawIndexedInstanced(std::min(unsigned(indexCount), available), 1, 0, 0, 0);
}

void Shader::drawIndexed(int indexCount) {
    // With no bound shader nothing is drawn.
    if (bound) drawIndexed(bound->pipeline->indexBuffer, indexCount);
}
