// The Direct3D 12 backend on a real device (Wine on lavapipe): slot lists, uniform layout,
// sampler choice, texture decoding, and pictures read back from the swap chain.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DX12Window.h"
#include "GLShader.h"
#include "Renderer.h"
#include "Texture.h"

namespace {

TEST(SlotRange, TakesFromTheFrontAndDropsEmptyRanges) {
    std::vector<SlotRange> ranges{{3, 4}, {9, 9}};
    uint32_t slot = 0;
    const uint32_t expected[] = {3, 4, 9};
    for (uint32_t e : expected) {
        ASSERT_TRUE(takeSlot(ranges, slot));
        EXPECT_EQ(slot, e);
    }
    EXPECT_TRUE(ranges.empty());
    EXPECT_FALSE(takeSlot(ranges, slot));
    EXPECT_EQ(slot, 9u);
}

// The underwater shader's uniforms: offsets round up to whole 16-byte registers.
TEST(ShaderLayout, OffsetsStartOnRegistersAndMatricesKeepTheirRows) {
    Shader shader;
    const Shader::UniformLayout layout[] = {{"mvMat", 0, 16},
                                            {"projMat", 0, 16},
                                            {"modelMat", 0, 16},
                                            {"inverseModelMat", 0, 9},
                                            {"refractionModelMat", 0, 16},
                                            {"lightDirection", 0, 3}};
    shader.setInput(Renderer::standardInputs, layout, 6);
    const int offsets[] = {0, 16, 32, 48, 60, 76};
    ASSERT_EQ(shader.uniformCount, 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(shader.uniforms[i].location, offsets[i]) << layout[i].name;

    shader.bind();
    float* c = shader.pipeline->constants;
    for (int i = 0; i < 128; ++i)
        c[i] = -1.0f;
    const float m[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    shader.sendMatrix3x3("inverseModelMat", m);
    const float expected[12] = {1, 2, 3, -1, 4, 5, 6, -1, 7, 8, 9, -1};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(c[48 + i], expected[i]) << "float " << 48 + i;
    shader.sendFloat("ratio", 5.0f); // not a uniform of this shader
    for (int i = 0; i < 128; ++i)
        if (i < 48 || i >= 60) {
            EXPECT_EQ(c[i], -1.0f) << "float " << i;
        }
    shader.sendVector3D("lightDirection", vec3f(1, 2, 3));
    EXPECT_EQ(c[76], 1.0f);
    EXPECT_EQ(c[78], 3.0f);
    Shader::bound = nullptr;
}

TEST(TextureSampler, FilterAndWrapModePickOneOfTheEightSamplers) {
    struct Case {
        bool smooth;
        Texture::TextureRepeatMode mode;
        uint32_t sampler;
    };
    const Case cases[] = {{false, Texture::Repeat, 5},
                          {true, Texture::ClampToBorder, 3},
                          {true, Texture::MirroredRepeat, 0},
                          {false, Texture::ClampToEdge, 6},
                          {false, static_cast<Texture::TextureRepeatMode>(9), 4}};
    for (const Case& c : cases) {
        Texture t;
        t.smooth(c.smooth);
        t.setWrapMode(c.mode);
        EXPECT_EQ(t.samplerIndex, c.sampler) << c.smooth << " " << c.mode;
    }
}

TEST(TextureLoad, BmpGainsOpaqueAlphaFontKeepsBlueGreenRedAndMissingFilesSayWhy) {
    Texture bmp;
    bmp.load("data/wall.bmp");
    ASSERT_TRUE(bmp.pixels) << bmp.error.line();
    EXPECT_EQ(bmp.format, Texture::FormatRGBA);
    for (size_t i = 0; i < size_t(bmp.width) * bmp.height; ++i)
        ASSERT_EQ(bmp.pixels[4 * i + 3], 255) << i;

    Texture font;
    font.load("data/font.bmp.fnt");
    ASSERT_TRUE(font.pixels) << font.error.line();
    EXPECT_EQ(font.format, Texture::FormatBGRA);

    Texture missing;
    missing.load("data/no-such-picture.png");
    EXPECT_EQ(missing.pixels, nullptr);
    EXPECT_FALSE(missing.error.ok());
    missing.loadToGPU(); // nothing to upload: no texture, no view, no crash
    EXPECT_EQ(missing.resource, nullptr);
    EXPECT_FALSE(missing.hasView);
}

// Border meshes are rewritten in place: positions change, the other attributes stay, and
// nothing is written past the sizes given at creation.
TEST(D3D12Buffers, RewritesKeepTheOtherAttributesAndTheCreatedSizes) {
    Renderer& r = Renderer::renderer;
    const float positions[] = {0, 1, 2, 3, 4, 5};
    const float uvs[] = {10, 11, 12, 13};
    const float colors[] = {20, 21, 22, 23, 24, 25};
    const float normals[] = {30, 31, 32, 33, 34, 35};
    const float* data[] = {positions, uvs, colors, normals};
    const unsigned char components[] = {3, 2, 3, 3};
    const int vertices = r.createVertexInputBuffer(2, components, data, 4);
    const unsigned short indices[] = {0, 1, 1};
    const int triangles = r.createIndexBuffer(3, indices);

    const float moved[] = {-1, -2, -3, -4, -5, -6, -7, -8, -9}; // one vertex more than created
    r.sendVerticesToBuffer(vertices, moved, 9);
    const float expected[22] = {-1, -2, -3, 10, 11, 20, 21, 22, 30, 31, 32,
                                -4, -5, -6, 12, 13, 23, 24, 25, 33, 34, 35};
    const Renderer::CpuCopy<float>& v = r.vertexData[vertices];
    ASSERT_EQ(v.count, 22u);
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ(v.data[i], expected[i]) << "float " << i;
    EXPECT_EQ(r.vertexBufferViews[vertices].stride, 44u);

    const unsigned short rewritten[] = {1, 0, 0, 1, 1};
    r.sendIndicesToBuffer(triangles, rewritten, 5);
    const Renderer::CpuCopy<uint32_t>& ix = r.indexData[triangles];
    ASSERT_EQ(ix.count, 3u);
    EXPECT_EQ(ix.data, (std::vector<uint32_t>{1, 0, 0}));
    EXPECT_EQ(r.indexBufferViews[triangles].size, 12u);

    r.sendVerticesToBuffer(9999, moved, 9); // unknown handles are ignored
    r.sendIndicesToBuffer(9999, rewritten, 5);
}

// A real device and swap chain, one per test program.
class D3D12Render : public ::testing::Test {
protected:
    static DX12Window* window;
    static bool ready;

    static void SetUpTestSuite() {
        window = new DX12Window(GetModuleHandleW(nullptr));
        ASSERT_TRUE(window->create());
        Renderer::renderer.window = window;
        Renderer::renderer.viewPort(0, 0, DX12Window::width, DX12Window::height);
        ready = Renderer::renderer.init();
    }

    void SetUp() override { ASSERT_TRUE(ready) << "no Direct3D 12 device"; }

    // Pixel (x, y) of the last captured frame, y counted from the top.
    static const unsigned char* pixel(unsigned x, unsigned y) {
        const Renderer& r = Renderer::renderer;
        return &r.capturedPixels[(size_t(y) * r.capturedWidth + x) * 4];
    }
};
DX12Window* D3D12Render::window = nullptr;
bool D3D12Render::ready = false;

// Two quads drawn by one shader in one frame, each with its own model-view matrix: each draw
// keeps its own constants, and a texture uploaded before the frame is sampled in it.
// Wine 8.0's Direct3D 12 (vkd3d 1.6) refuses every descriptor table ("Invalid heap for base
// descriptor") unless the Vulkan driver has VK_EXT_descriptor_indexing; Debian 12's lavapipe has
// not, so cmake/wine-run runs the tests on the lavapipe that scripts/setup-windows-deps unpacks.
TEST_F(D3D12Render, EachDrawKeepsItsOwnMatrixAndTexturesUploadedBeforeTheFrameShow) {
    Renderer& r = Renderer::renderer;
    Shader shader;
    shader.load("data/shaders/basic-fixed");
    const Shader::UniformLayout layout[] = {{"mvMat", 0, 16}, {"projMat", 0, 16}};
    shader.setInput(Renderer::standardInputs, layout, 2);
    shader.compile();

    // A 2 x 1 texture: pure green, then pure blue.
    Texture texture;
    texture.width = 2;
    texture.height = 1;
    texture.pixels = new unsigned char[8]{0, 255, 0, 255, 0, 0, 255, 255};
    texture.loadToGPU();
    texture.deletePixels();
    texture.smooth(false);
    texture.setWrapMode(Texture::ClampToEdge);

    // A quad over x, y in [-0.25, 0.25], counter-clockwise, texture u 0.25 everywhere (green).
    const float positions[] = {-0.25f, -0.25f, 0, 0.25f, -0.25f, 0, 0.25f, 0.25f, 0, -0.25f, 0.25f, 0};
    const float uvs[] = {0.25f, 0.5f, 0.25f, 0.5f, 0.25f, 0.5f, 0.25f, 0.5f};
    const float colors[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    const float* data[] = {positions, uvs, colors, normals};
    const unsigned char components[] = {3, 2, 3, 3};
    const int vertices = r.createVertexInputBuffer(4, components, data, 4);
    const unsigned short indices[] = {0, 1, 2, 0, 2, 3};
    const int triangles = r.createIndexBuffer(6, indices);

    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float left[16], right[16];
    std::memcpy(left, identity, sizeof left);
    std::memcpy(right, identity, sizeof right);
    left[12] = -0.5f;
    right[12] = 0.5f;

    r.beginFrame();
    shader.bind();
    r.clear();
    shader.sendMatrix4x4("projMat", identity);
    texture.bind(0);
    shader.sendMatrix4x4("mvMat", left);
    shader.bindVertexInput(vertices);
    shader.drawIndexed(triangles, 6);
    shader.sendMatrix4x4("mvMat", right);
    shader.drawIndexed(triangles, 6);
    r.captureNextFrame = true;
    r.endFrame();
    r.waitForGpu();

    ASSERT_EQ(r.capturedWidth, 1280u);
    ASSERT_EQ(r.capturedHeight, 720u);
    // Quad centres at x = -0.5 and 0.5 in clip space: pixels 320 and 960 of row 360.
    for (unsigned x : {320u, 960u}) {
        const unsigned char* p = pixel(x, 360);
        EXPECT_LT(p[0], 10) << "x " << x;
        EXPECT_GT(p[1], 245) << "x " << x;
        EXPECT_LT(p[2], 10) << "x " << x;
    }
    // The middle and the corners keep the clear colour (white).
    for (unsigned x : {640u, 5u, 1275u}) {
        const unsigned char* p = pixel(x, 360);
        EXPECT_EQ(p[0], 255) << "x " << x;
        EXPECT_EQ(p[1], 255) << "x " << x;
        EXPECT_EQ(p[2], 255) << "x " << x;
    }
    Shader::bound = nullptr;
}

// A quad over x, y in [-0.25, 0.25] at clip depth z, in one colour.
int quadOfColour(float z, float red, float green, float blue) {
    const float positions[] = {-0.25f, -0.25f, z, 0.25f, -0.25f, z, 0.25f, 0.25f, z, -0.25f, 0.25f, z};
    const float uvs[8] = {};
    const float colors[] = {red, green, blue, red, green, blue, red, green, blue, red, green, blue};
    const float normals[12] = {};
    const float* data[] = {positions, uvs, colors, normals};
    const unsigned char components[] = {3, 2, 3, 3};
    return Renderer::renderer.createVertexInputBuffer(4, components, data, 4);
}

// Turning the depth test off while a shader is bound takes effect for the very next draw.
TEST_F(D3D12Render, DisablingTheDepthTestSwitchesTheBoundShaderAtOnce) {
    Renderer& r = Renderer::renderer;
    Shader shader;
    shader.load("data/shaders/basic-fixed");
    const Shader::UniformLayout layout[] = {{"mvMat", 0, 16}, {"projMat", 0, 16}};
    shader.setInput(Renderer::standardInputs, layout, 2);
    shader.compile();
    Texture white;
    white.width = 1;
    white.height = 1;
    white.pixels = new unsigned char[4]{255, 255, 255, 255};
    white.loadToGPU();

    const int nearGreen = quadOfColour(-0.5f, 0, 1, 0);
    const int farRed = quadOfColour(0.5f, 1, 0, 0);
    const int farBlue = quadOfColour(0.5f, 0, 0, 1);
    const unsigned short indices[] = {0, 1, 2, 0, 2, 3};
    const int triangles = r.createIndexBuffer(6, indices);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    auto centre = [&](bool disableBeforeBlue) {
        r.enableDepthTest(true);
        r.beginFrame();
        shader.bind();
        r.clear();
        shader.sendMatrix4x4("projMat", identity);
        shader.sendMatrix4x4("mvMat", identity);
        white.bind(0);
        for (int quad : {nearGreen, farRed}) {
            shader.bindVertexInput(quad);
            shader.drawIndexed(triangles, 6);
        }
        if (disableBeforeBlue) r.enableDepthTest(false);
        shader.bindVertexInput(farBlue);
        shader.drawIndexed(triangles, 6);
        r.captureNextFrame = true;
        r.endFrame();
        r.waitForGpu();
        const unsigned char* p = pixel(640, 360);
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(centre(false), (std::vector<int>{0, 255, 0})); // the far quads stay hidden
    EXPECT_EQ(centre(true), (std::vector<int>{0, 0, 255}));  // the blue one is drawn over
    r.enableDepthTest(true);
    Shader::bound = nullptr;
}

TEST_F(D3D12Render, ShaderWithoutPixelEntryFailsWithTheCompilerMessage) {
    Shader shader;
    std::string message;
    const std::string source =
        "float4 VSMain(float3 p : POSITION) : SV_POSITION { return float4(p, 1.0); }\n";
    EXPECT_FALSE(shader.compileSource(source, message));
    EXPECT_NE(shader.pipeline->vertexShaderCode, nullptr);
    EXPECT_EQ(shader.pipeline->pixelShaderCode, nullptr);
    EXPECT_FALSE(message.empty());
}

} // namespace
