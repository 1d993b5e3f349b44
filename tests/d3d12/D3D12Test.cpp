// The Direct3D 12 backend on a real device (Wine on lavapipe): slot lists, uniform layout,
// sampler choice, texture decoding, and pictures read back from the swap chain.
#include <gtest/gtest.h>

#include <d3d11shader.h>
#include <d3dcompiler.h>
#include <dxgi1_4.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "DX12Window.h"
#include "DataFolder.h"
#include "GLShader.h"
#include "Kelmar.h"
#include "Renderer.h"
#include "Shell.h"
#include "Texture.h"
#include "WideText.h"

#include "../support/GamePrograms.h"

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

// Views of destroyed textures come back into the free list, which stays ordered and merged.
TEST(SlotRange, GivenBackSlotsMergeWithTheirNeighbours) {
    struct Case {
        const char* what;
        std::vector<SlotRange> before;
        uint32_t slot;
        std::vector<SlotRange> after;
    };
    const Case cases[] = {
        {"into an empty list", {}, 7, {{7, 7}}},
        {"before the first range", {{5, 9}}, 2, {{2, 2}, {5, 9}}},
        {"joining the range after", {{5, 9}}, 4, {{4, 9}}},
        {"joining the range before", {{5, 9}}, 10, {{5, 10}}},
        {"closing a gap", {{1, 3}, {5, 9}}, 4, {{1, 9}}},
        {"between two ranges", {{1, 2}, {8, 9}}, 5, {{1, 2}, {5, 5}, {8, 9}}},
        {"already free", {{1, 9}}, 4, {{1, 9}}},
    };
    for (const Case& c : cases) {
        std::vector<SlotRange> ranges = c.before;
        giveSlot(ranges, c.slot);
        ASSERT_EQ(ranges.size(), c.after.size()) << c.what;
        for (size_t i = 0; i < ranges.size(); ++i) {
            EXPECT_EQ(ranges[i].first, c.after[i].first) << c.what;
            EXPECT_EQ(ranges[i].last, c.after[i].last) << c.what;
        }
    }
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

// A move carries the tables, the constants sent so far and being bound; a bound shader that is
// assigned over stops being bound.
TEST(ShaderLayout, MovesCarryTheTablesConstantsAndBinding) {
    Shader a;
    const Shader::UniformLayout layout[] = {{"projMat", 0, 16}, {"ratio", 0, 1}};
    a.setInput(Renderer::standardInputs, layout, 2);
    a.bind();
    a.sendFloat("ratio", 5.0f);

    Shader moved(std::move(a));
    EXPECT_EQ(Shader::bound, &moved);
    EXPECT_EQ(a.uniformCount, 0u);
    ASSERT_EQ(moved.uniformCount, 2u);
    EXPECT_EQ(moved.findUniformLocation("ratio"), 16);
    EXPECT_EQ(moved.pipeline->constants[16], 5.0f);

    Shader assigned;
    assigned = std::move(moved);
    EXPECT_EQ(Shader::bound, &assigned);
    EXPECT_TRUE(assigned.uniformExists("projMat"));
    EXPECT_EQ(assigned.pipeline->constants[16], 5.0f);

    Shader unbound;
    assigned = std::move(unbound);
    EXPECT_EQ(Shader::bound, nullptr);
    EXPECT_FALSE(assigned.uniformExists("projMat"));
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
    ASSERT_NE(r.vertexInputs.find(vertices), nullptr);
    const Renderer::CpuCopy<float>& v = r.vertexInputs.find(vertices)->copy;
    ASSERT_EQ(v.count, 22u);
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ(v.data[i], expected[i]) << "float " << i;
    EXPECT_EQ(r.vertexInputs.find(vertices)->view.stride, 44u);

    const unsigned short rewritten[] = {1, 0, 0, 1, 1};
    r.sendIndicesToBuffer(triangles, rewritten, 5);
    ASSERT_NE(r.indexBuffers.find(triangles), nullptr);
    const Renderer::CpuCopy<uint32_t>& ix = r.indexBuffers.find(triangles)->copy;
    ASSERT_EQ(ix.count, 3u);
    EXPECT_EQ(ix.data, (std::vector<uint32_t>{1, 0, 0}));
    EXPECT_EQ(r.indexBuffers.find(triangles)->view.size, 12u);

    // Deleted and unknown handles are ignored, and a deleted one is never handed out again.
    r.deleteVertexInputBuffer(vertices);
    r.deleteBuffer(triangles);
    r.deleteBuffer(triangles);
    for (unsigned handle : {unsigned(vertices), 9999u}) {
        r.sendVerticesToBuffer(handle, moved, 9);
        r.deleteVertexInputBuffer(handle);
    }
    for (unsigned handle : {unsigned(triangles), 9999u}) {
        r.sendIndicesToBuffer(handle, rewritten, 5);
        r.deleteBuffer(handle);
    }
    EXPECT_EQ(r.vertexInputs.find(vertices), nullptr);
    EXPECT_EQ(r.indexBuffers.find(triangles), nullptr);
    EXPECT_GT(r.createVertexInputBuffer(2, components, data, 4), vertices);
    EXPECT_GT(r.createIndexBuffer(3, indices), triangles);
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
        Renderer::renderer.viewPort(0, 0, 1280, 720);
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

const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A program of data/shaders set up as the game's init does it.
void setUpShader(Shader& shader, const char* base, std::vector<Shader::UniformLayout> layout) {
    shader.load(base);
    shader.setInput(Renderer::standardInputs, layout.data(), static_cast<unsigned>(layout.size()));
    shader.compile();
}

// A row of texels (RGBA), point-sampled, on the GPU.
void makeTexture(Texture& texture, const std::vector<unsigned char>& rgba) {
    texture.width = static_cast<unsigned short>(rgba.size() / 4);
    texture.height = 1;
    texture.pixels = new unsigned char[rgba.size()];
    std::memcpy(texture.pixels, rgba.data(), rgba.size());
    texture.loadToGPU();
    texture.deletePixels();
    texture.smooth(false);
    texture.setWrapMode(Texture::ClampToEdge);
}

// A white quad from (x0, y0) to (x1, y1) at depth z, u running from u0 to u1 left to right,
// v from 0 at the bottom to 1 at the top; normals along +z.
int quad(float x0, float y0, float x1, float y1, float z, float u0 = 0, float u1 = 1) {
    const float positions[] = {x0, y0, z, x1, y0, z, x1, y1, z, x0, y1, z};
    const float uvs[] = {u0, 0, u1, 0, u1, 1, u0, 1};
    const float colors[12] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    const float* data[] = {positions, uvs, colors, normals};
    const unsigned char components[] = {3, 2, 3, 3};
    return Renderer::renderer.createVertexInputBuffer(4, components, data, 4);
}

int quadTriangles() {
    static const unsigned short indices[] = {0, 1, 2, 0, 2, 3};
    static const int handle = Renderer::renderer.createIndexBuffer(6, indices);
    return handle;
}

// One frame, cleared, drawn by `draw` and captured.
template <class Draw> void captureFrame(Draw draw) {
    Renderer& r = Renderer::renderer;
    r.beginFrame();
    r.clear();
    draw();
    r.captureNextFrame = true;
    r.endFrame();
    r.waitForGpu();
    Shader::bound = nullptr;
}

void drawQuad(Shader& shader, int vertices, const float* mvMat = identity) {
    shader.sendMatrix4x4("projMat", identity);
    shader.sendMatrix4x4("mvMat", mvMat);
    shader.bindVertexInput(vertices);
    shader.drawIndexed(quadTriangles(), 6);
}

std::vector<int> rgb(const unsigned char* p) {
    return {p[0], p[1], p[2]};
}

// A frond drawn in front of a green quad: where its texels are clear the green behind shows,
// as with the OpenGL edition's discard; where they are opaque the frond hides it.
TEST_F(D3D12Render, SeaweedCutsOutItsClearTexelsAndLeavesTheDepthBehindThem) {
    Shader seaweed, basic;
    setUpShader(seaweed, "data/shaders/seaweed", {{"mvMat", 0, 16}, {"projMat", 0, 16}, {"offset", 0, 3}});
    setUpShader(basic, "data/shaders/basic-fixed", {{"mvMat", 0, 16}, {"projMat", 0, 16}});
    EXPECT_TRUE(seaweed.pipeline->alphaCutout);
    EXPECT_FALSE(basic.pipeline->alphaCutout);
    Texture frond, white;
    makeTexture(frond, {0, 0, 0, 0, 255, 0, 0, 255}); // clear left half, opaque red right half
    makeTexture(white, {255, 255, 255, 255});
    const int nearFrond = quad(-0.25f, -0.25f, 0.25f, 0.25f, -0.5f);
    const int farGreen = quadOfColour(0.5f, 0, 1, 0);

    captureFrame([&] {
        seaweed.bind();
        seaweed.sendVector3D("offset", vec3f(0, 0, 0));
        frond.bind(0);
        drawQuad(seaweed, nearFrond);
        basic.bind();
        white.bind(0);
        drawQuad(basic, farGreen);
    });
    EXPECT_EQ(rgb(pixel(560, 360)), (std::vector<int>{0, 255, 0})) << "the quad behind shows through";
    const std::vector<int> leaf = rgb(pixel(720, 360));
    EXPECT_GT(leaf[0], 80);
    EXPECT_LT(leaf[1], 40);
    EXPECT_LT(leaf[2], 40);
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

// The swap-chain buffers, their views and the depth buffer follow the window: the picture
// fills it at any size, smaller or larger than at start-up.
TEST_F(D3D12Render, ResizingMakesThePictureFillTheWindow) {
    Renderer& r = Renderer::renderer;
    Shader basic;
    setUpShader(basic, "data/shaders/basic-fixed", {{"mvMat", 0, 16}, {"projMat", 0, 16}});
    Texture white;
    makeTexture(white, {255, 255, 255, 255});
    // Green in front of the whole picture, red behind it: both need the depth buffer everywhere.
    const float fill[16] = {4, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const int nearGreen = quadOfColour(-0.5f, 0, 1, 0);
    const int farRed = quadOfColour(0.5f, 1, 0, 0);

    struct Size {
        unsigned width, height;
    };
    for (const Size size : {Size{800, 600}, Size{1600, 900}, Size{1280, 720}}) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        r.viewPort(0, 0, size.width, size.height);
        captureFrame([&] {
            basic.bind();
            white.bind(0);
            drawQuad(basic, nearGreen, fill);
            drawQuad(basic, farRed, fill);
        });
        ASSERT_EQ(r.capturedWidth, size.width);
        ASSERT_EQ(r.capturedHeight, size.height);
        for (const Size at :
             {Size{2, 2}, Size{size.width / 2, size.height / 2}, Size{size.width - 3, size.height - 3}})
            EXPECT_EQ(rgb(pixel(at.width, at.height)), (std::vector<int>{0, 255, 0}))
                << at.width << ", " << at.height;
    }
}

// Level reloads (F4) destroy the level's textures and make them again: the views of destroyed
// textures serve again, so many more textures than the heap has views come and go, and the
// last ones still show their own pictures.
TEST_F(D3D12Render, ViewsOfDestroyedTexturesServeAgainAcrossManyReloads) {
    Shader basic;
    setUpShader(basic, "data/shaders/basic-fixed", {{"mvMat", 0, 16}, {"projMat", 0, 16}});
    const int middle = quadOfColour(0, 1, 1, 1);
    constexpr unsigned texturesPerLevel = 20;
    constexpr unsigned reloads = 40; // 800 textures: three times the views of the heap
    std::unique_ptr<Texture[]> level;
    for (unsigned reload = 0; reload < reloads; ++reload) {
        level = std::make_unique<Texture[]>(texturesPerLevel); // the previous level's go first
        for (unsigned i = 0; i < texturesPerLevel; ++i) {
            const unsigned char shade = static_cast<unsigned char>(reload * 5 + i);
            makeTexture(level[i], {shade, 0, static_cast<unsigned char>(255 - shade), 255});
            ASSERT_TRUE(level[i].hasView) << "reload " << reload << ", texture " << i;
        }
        captureFrame([] {});
    }
    std::set<uint32_t> slots;
    for (unsigned i = 0; i < texturesPerLevel; ++i)
        slots.insert(level[i].srvSlot);
    EXPECT_EQ(slots.size(), texturesPerLevel) << "two live textures share a view";
    for (unsigned i : {0u, texturesPerLevel - 1}) {
        captureFrame([&] {
            basic.bind();
            level[i].bind(0);
            drawQuad(basic, middle);
        });
        const int shade = (reloads - 1) * 5 + i;
        EXPECT_EQ(rgb(pixel(640, 360)), (std::vector<int>{shade, 0, 255 - shade})) << "texture " << i;
    }
}

// F4 reloads the level, whose textures and meshes are made anew each time: after many reloads
// in a row (40 here, where 17 used up every view) every texture of the game still has a view,
// and a view of its own, and the previous levels' mesh buffers are all given back. The reloads
// come without frames between them, so textures also go while their copies still wait on the
// upload list.
TEST_F(D3D12Render, ManyLevelReloadsLeaveEveryTextureAViewOfItsOwn) {
    auto game = std::make_unique<Kelmar>();
    game->onResize(1280, 720);
    ASSERT_TRUE(game->init());
    Renderer& r = Renderer::renderer;
    size_t buffersAfterFirst = 0;
    for (int reload = 0; reload < 40; ++reload) {
        game->reset(); // what F4 does
        r.waitForGpu();
        if (reload == 0) buffersAfterFirst = r.vertexInputs.size() + r.indexBuffers.size();
    }
    EXPECT_EQ(r.vertexInputs.size() + r.indexBuffers.size(), buffersAfterFirst);
    EXPECT_TRUE(r.retiredBuffers.empty());
    ASSERT_GT(game->levelTextureCount, 0u);
    std::vector<const Texture*> textures = {&game->waterTexture, &game->wallTexture, &game->cliffTexture,
                                            &game->seaweedTexture};
    for (unsigned i = 0; i < game->levelTextureCount; ++i)
        textures.push_back(&game->levelTextures[i]);
    std::set<uint32_t> slots;
    for (const Texture* t : textures) {
        EXPECT_TRUE(t->hasView) << "texture " << slots.size();
        slots.insert(t->srvSlot);
    }
    EXPECT_EQ(slots.size(), textures.size()) << "two textures share a view";
}

// The caustics repeat on an object whose own texture clamps to its edge, although the object's
// texture picks the one sampler of both: the caustic coordinates are wrapped in the shader.
// Here the caustic picture is bright on its left half and dark on its right, and the quad's
// caustic coordinate runs from 0.24 on the left to 1.36 on the right: both ends fall on the
// bright half once wrapped (a clamped lookup would take the dark edge on the right, and a
// shader without caustics would leave both dark).
TEST_F(D3D12Render, CausticsRepeatOnObjectsWithClampedTextures) {
    Shader underwater;
    setUpShader(underwater, "data/shaders/basic-fixed-underwater",
                {{"mvMat", 0, 16},
                 {"projMat", 0, 16},
                 {"modelMat", 0, 16},
                 {"inverseModelMat", 0, 9},
                 {"refractionModelMat", 0, 16},
                 {"lightDirection", 0, 3}});
    Texture object, caustics;
    makeTexture(object, {0, 0, 0, 255}); // black: only the caustics light it; clamp to edge
    makeTexture(caustics, {255, 255, 255, 255, 0, 0, 0, 255});
    caustics.setWrapMode(Texture::Repeat);
    // Model x 0 to 20 fills the picture's width; the caustic coordinate is x times 0.08.
    const int strip = quad(0, -2, 20, 2, 0);
    const float toClip[16] = {0.1f, 0, 0, 0, 0, 0.1f, 0, 0, 0, 0, 1, 0, -1, 0, 0, 1};
    const float identity3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    captureFrame([&] {
        underwater.bind();
        caustics.bind(1);
        object.bind(0);
        underwater.sendMatrix4x4("modelMat", identity);
        underwater.sendMatrix3x3("inverseModelMat", identity3);
        underwater.sendMatrix4x4("refractionModelMat", identity);
        underwater.sendVector3D("lightDirection", vec3f(0.5f, 1, -2));
        drawQuad(underwater, strip, toClip);
    });
    // The shader's caustic light on a black object facing up at the surface (no depth, no
    // surface glow): its tint times 0.15 + 0.55 x the sun, the sun being the share of the light
    // falling along the normal; the haze adds little at eye distances near 1.
    const float sun = 2 / std::sqrt(0.25f + 1 + 4);
    const float causticTint[3] = {0.75f, 0.95f, 1.0f}, haze[3] = {0.16f, 0.52f, 0.60f};
    const float fog = std::sqrt(1 + 0.2f * 0.2f) / 75;
    // Clip x -0.7 and 0.7: model x 3 and 17, caustic coordinates 0.24 and 1.36.
    const std::vector<int> left = rgb(pixel(192, 360)), right = rgb(pixel(1088, 360));
    for (int c = 0; c < 3; ++c) {
        const float lit = causticTint[c] * (0.15f + 0.55f * sun);
        const float expected = 255 * (lit + (haze[c] - lit) * fog);
        EXPECT_NEAR(left[c], expected, 3) << "channel " << c << " on the left";
        EXPECT_NEAR(right[c], expected, 3) << "channel " << c << " on the right";
    }
}

// Each frame cleared and captured, for the shell's tests.
struct ClearingApp : ClientWindowEventHandler {
    unsigned drawn = 0;
    ClearingApp() { app = this; }
    bool init() { return true; }
    void onResize(int, int) {}
    void prepare(float) {}
    void render() {
        Renderer::renderer.clear();
        Renderer::renderer.captureNextFrame = true;
        ++drawn;
    }
};

// The shared frame loop drives this backend's frame: each pass opens the frame, the application
// draws (here a clear), the frame is submitted and presented, and the end of the pass waits for
// it, so the picture of the last frame is read back.
TEST_F(D3D12Render, TheShellLoopOpensDrawsAndPresentsEveryFrame) {
    ClearingApp app;
    ShellWindow shellWindow;
    shellWindow.create = [](ClientWindowEventHandler*) { return true; }; // the fixture's window
    shellWindow.initRenderer = [] { return true; };
    shellWindow.processEvents = [] { window->processEvents(); };
    shellWindow.isRunning = [] { return true; };
    shellWindow.isActive = [] { return true; };
    shellWindow.endPass = [] { Renderer::renderer.waitForGpu(); };
    shellWindow.destroy = [] {};
    ShellOptions options;
    options.fixedStep = 0.016f;
    options.afterFrame = [](unsigned frame) { return frame < 2; };
    Renderer::renderer.capturedPixels.clear();

    ASSERT_EQ(runShell(shellWindow, ShellApplication::of(app), options), 0);
    EXPECT_EQ(app.drawn, 3u);
    ASSERT_EQ(Renderer::renderer.capturedPixels.size(), size_t(1280) * 720 * 4);
    for (unsigned y : {0u, 360u, 719u})
        EXPECT_EQ(rgb(pixel(640, y)), (std::vector<int>{255, 255, 255})) << "row " << y;
}

// The edition's own shell, as a program of one's own starts it (runShell with ShellOptions):
// the window has the title (UTF-8, read back in UTF-16), client size and clear colour asked
// for, and without options the game's. Each case runs in a process of its own under ctest.
struct WindowCase {
    const char* name;
    // Null: the options as they come (the game's window).
    const char* title;
    int width, height;
    float clear[3];
    const wchar_t* shownTitle;
    int rgb[3];
};

void PrintTo(const WindowCase& c, std::ostream* out) {
    *out << c.name;
}

class DX12Shell : public ::testing::TestWithParam<WindowCase> {};

TEST_P(DX12Shell, TheWindowHasTheTitleClientSizeAndClearColourAsked) {
    const WindowCase& c = GetParam();
    ClearingApp app;
    ShellOptions options;
    if (c.title) {
        options.title = c.title;
        options.width = c.width;
        options.height = c.height;
        for (int i = 0; i < 3; ++i)
            options.clearColor[i] = c.clear[i];
    }
    options.fixedStep = 0.016f;
    options.showError = [](const char* text) { ADD_FAILURE() << text; };
    wchar_t text[64] = {}, className[64] = {};
    RECT client = {};
    options.afterFrame = [&](unsigned frame) {
        const HWND window = Renderer::renderer.window->hWnd;
        GetWindowTextW(window, text, 64);
        GetClassNameW(window, className, 64);
        GetClientRect(window, &client);
        return frame < 1;
    };
    Renderer::renderer.capturedPixels.clear();

    ASSERT_EQ(runShell(app, options), 0);
    EXPECT_EQ(std::wstring(text), c.shownTitle);
    EXPECT_EQ(std::wstring(className), L"DX12WindowClass");
    EXPECT_EQ(client.right - client.left, c.width);
    EXPECT_EQ(client.bottom - client.top, c.height);
    const Renderer& r = Renderer::renderer;
    ASSERT_EQ(r.capturedWidth, unsigned(c.width));
    ASSERT_EQ(r.capturedHeight, unsigned(c.height));
    ASSERT_EQ(r.capturedPixels.size(), size_t(c.width) * c.height * 4);
    for (const unsigned y : {0u, unsigned(c.height) / 2, unsigned(c.height) - 1}) {
        const unsigned char* p = &r.capturedPixels[(size_t(y) * c.width + unsigned(c.width) / 2) * 4];
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(p[i], c.rgb[i], 1) << "row " << y << ", channel " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, DX12Shell,
    ::testing::Values(WindowCase{"Asked",
                                 "Kelmar \xE2\x80\x94 T\xC3\xA4rvik Direct3D 12",
                                 320,
                                 200,
                                 {0.2f, 0.4f, 0.6f},
                                 L"Kelmar \u2014 T\u00e4rvik Direct3D 12",
                                 {51, 102, 153}},
                      WindowCase{"GameDefaults", nullptr, 1280, 720, {}, L"DX12 Orlen", {255, 255, 255}}),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

// A device lost while playing (here reported as Present reports it) ends the edition's loop
// after that pass: no frame is drawn on the lost device, the player reads what happened, and
// the program ends with code 1.
TEST(DX12ShellFailure, ADeviceLostInPlayEndsTheGameWithItsWordsAndCodeOne) {
    ClearingApp app;
    ShellOptions options;
    options.fixedStep = 0.016f;
    std::string shown;
    options.showError = [&shown](const char* text) { shown += text; };
    options.afterFrame = [](unsigned frame) {
        if (frame == 1) Renderer::renderer.failInPlay(DXGI_ERROR_DEVICE_REMOVED, "IDXGISwapChain::Present");
        return frame < 50;
    };

    EXPECT_EQ(runShell(app, options), 1);
    EXPECT_EQ(app.drawn, 2u);
    EXPECT_EQ(shown.rfind(
                  "The Direct3D 12 device was lost: IDXGISwapChain::Present failed (HRESULT 0x887A0005)", 0),
              0u)
        << shown;
    Renderer::renderer.failure.clear();
}

// Every program the game loads compiles on this compiler (Wine's takes only part of HLSL), with
// its shared include, and keeps its uniforms where the game's layout puts them.
TEST(HlslPrograms, AllSevenCompileAndHoldTheirUniformsWhereTheGameSendsThem) {
    for (const GameProgram& program : gamePrograms()) {
        SCOPED_TRACE(program.base);
        const std::string path = std::string(program.base) + ".hlsl";
        std::ifstream file(path);
        ASSERT_TRUE(file) << "cannot read " << path;
        std::ostringstream text;
        text << file.rdbuf();
        Shader shader;
        std::string message;
        ASSERT_TRUE(shader.compileSource(text.str(), message)) << message;
        EXPECT_EQ(message, "") << "the compiler warns";
        shader.setInput(Renderer::standardInputs, program.uniforms.data(),
                        static_cast<unsigned>(program.uniforms.size()));

        // Where the vertex stage's constant buffer holds each uniform.
        ID3DBlob* code = shader.pipeline->vertexShaderCode;
        ID3D11ShaderReflection* reflection = nullptr;
        ASSERT_EQ(D3DReflect(code->GetBufferPointer(), code->GetBufferSize(), IID_ID3D11ShaderReflection,
                             reinterpret_cast<void**>(&reflection)),
                  S_OK);
        ID3D11ShaderReflectionConstantBuffer* buffer = reflection->GetConstantBufferByIndex(0);
        for (const Shader::UniformLayout& u : shader.uniforms) {
            D3D11_SHADER_VARIABLE_DESC variable = {};
            ASSERT_EQ(buffer->GetVariableByName(u.name.c_str())->GetDesc(&variable), S_OK) << u.name;
            EXPECT_EQ(variable.StartOffset, unsigned(u.location) * 4) << u.name;
        }
        reflection->Release();
    }
}

// kelmardx speaks to Windows in wide characters: messages and paths keep every character.
TEST(WideText, MessagesAndProgramPathsKeepEveryCharacter) {
    EXPECT_EQ(widen("Algues \xC3\xA9paisses \xE6\xB5\xB7\xE8\x97\xBB"), L"Algues \u00e9paisses \u6d77\u85fb");
    EXPECT_EQ(widen(""), L"");

    const std::filesystem::path self = programPath();
    EXPECT_EQ(self.filename().wstring(), L"d3d12_tests.exe");
    EXPECT_TRUE(std::filesystem::exists(self));

    // A program in a folder whose name no narrow code page holds still finds its data.
    namespace fs = std::filesystem;
    const fs::path previous = fs::current_path();
    const fs::path root = fs::temp_directory_path() / L"kelmar-\u6d77\u85fb";
    fs::remove_all(root);
    fs::create_directories(root / L"game" / L"data");
    fs::create_directories(root / L"elsewhere");
    fs::current_path(root / L"elsewhere");
    const std::string missing = enterDataFolder(root / L"game", {});
    const fs::path found = fs::current_path();
    fs::current_path(previous);
    fs::remove_all(root);
    EXPECT_EQ(missing, "");
    EXPECT_EQ(found, root / L"game");
}

} // namespace
