// Textures on a real OpenGL context (Mesa under Xvfb): pictures uploaded, drawn on a full-window
// quad and read back, and the GL state that upload, smooth, setWrapMode and bind leave behind.
// Built twice: once on the context the window normally gets, once forced onto the 2.1 fallback.
#include "GLExtensions.h"
#include "GLShader.h"
#include "Renderer.h"
#include "Texture.h"
#include "glwindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string fixtures = std::string(KELMAR_SOURCE_DIR) + "/tests/images/fixtures/";

using RGB = std::array<int, 3>;

class TextureGL : public ::testing::Test {
protected:
    static inline GLWindow* window = nullptr;
    static inline Shader* shader = nullptr;
    static inline int quad = -1;
    static inline int quadIndices = -1;

    static void SetUpTestSuite() {
#ifdef KELMAR_TEST_LEGACY_GL
        setenv("MESA_GL_VERSION_OVERRIDE", "2.1", 1);
        setenv("MESA_GLSL_VERSION_OVERRIDE", "120", 1);
#endif
        window = new GLWindow();
        ::testing::internal::CaptureStderr();
        const bool created = window->create(1280, 720, 32, false);
        const std::string err = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(created) << err;
        Renderer::renderer.init();
        Renderer::renderer.viewPort(0, 0, window->clientWidth, window->clientHeight);

        shader = new Shader();
        shader->load(fixtures + "textured");
        const Shader::UniformLayout layout[] = {{"mvMat", 0, 16}, {"projMat", 0, 16}, {"useSecond", 0, 1}};
        shader->setInput(Renderer::standardInputs, layout, 3);
        shader->compile();

        // A quad over the whole window, counter-clockwise, texture corners at the window corners.
        const float positions[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
        const float uvs[] = {0, 0, 1, 0, 1, 1, 0, 1};
        const float colours[12] = {}, normals[12] = {};
        const float* data[] = {positions, uvs, colours, normals};
        const unsigned char components[] = {3, 2, 3, 3};
        quad = Renderer::renderer.createVertexInputBuffer(4, components, data, 4);
        const unsigned short indices[] = {0, 1, 2, 0, 2, 3};
        quadIndices = Renderer::renderer.createIndexBuffer(6, indices);
    }

    static void TearDownTestSuite() {
        delete shader;
        delete window;
    }

    void SetUp() override {
        Texture::bound = nullptr;
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    // Draws the quad with the texture on unit 0 (or whatever is on unit 1 when second is set).
    void drawQuad(bool second = false) {
        Renderer::renderer.clear();
        shader->bind();
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        shader->sendMatrix4x4("mvMat", identity);
        shader->sendMatrix4x4("projMat", identity);
        shader->sendFloat("useSecond", second ? 1.0f : 0.0f);
        shader->bindVertexInput(quad);
        shader->drawIndexed(quadIndices, 6);
    }

    // The colour at a fraction of the window, x from the left and y from the bottom.
    RGB pixelAt(float fx, float fy) {
        unsigned char p[4] = {};
        glReadPixels(int(fx * window->clientWidth), int(fy * window->clientHeight), 1, 1, GL_RGBA,
                     GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }

    static GLint parameter(GLenum name) {
        GLint v = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, name, &v);
        return v;
    }
    static GLint binding() {
        GLint v = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &v);
        return v;
    }
};

void expectColour(const RGB& actual, const RGB& expected, int tolerance = 2) {
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(actual[c], expected[c], tolerance) << "channel " << c;
}

// What a colour with alpha a (0..255) looks like blended over the white clear colour.
RGB overWhite(RGB c, int a) {
    RGB out;
    for (int i = 0; i < 3; ++i)
        out[i] = int(c[i] * a / 255.0 + 255 * (1 - a / 255.0) + 0.5);
    return out;
}

} // namespace

TEST_F(TextureGL, ContextIsTheExpectedOne) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
#ifdef KELMAR_TEST_LEGACY_GL
    EXPECT_TRUE(window->legacyContext);
    EXPECT_EQ(contextVersionGL(), 21) << version;
#else
    EXPECT_GE(contextVersionGL(), 30) << version;
#endif
    // Mip-maps come from the generator (on 2.1 through the framebuffer-object extension), not from
    // the driver's older automatic generation.
    EXPECT_NE(glGenerateMipmap, nullptr);
}

TEST_F(TextureGL, DrawnPicturesReadBackTheirColours) {
    // The picture's first row in memory is its bottom row, so it lands at the bottom of the window.
    const fs::path dir =
        fs::temp_directory_path() / ("kelmar-texgl-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    const std::string font = (dir / "glyphs.bmp.fnt").string();
    fs::copy_file(fixtures + "rgb3x2.bmp", font);

    const RGB red = {255, 0, 0}, green = {0, 255, 0}, blue = {0, 0, 255}, white = {255, 255, 255};
    struct Sample {
        float fx, fy;
        RGB colour;
    };
    struct Case {
        std::string file;
        std::vector<Sample> samples;
    };
    const float l = 1 / 6.f, m = 0.5f, r = 5 / 6.f, low = 0.25f, high = 0.75f;
    const Case cases[] = {
        // 2 x 2: red, green over blue and a transparent pixel, which shows the white clear colour.
        {fixtures + "rgba8.png",
         {{0.25f, high, red}, {0.75f, high, green}, {0.25f, low, blue}, {0.75f, low, white}}},
        {fixtures + "palette.png",
         {{0.25f, high, red}, {0.75f, high, green}, {0.25f, low, blue}, {0.75f, low, white}}},
        // 3 x 2 BGR with 9-byte rows: red, green, blue over (10, 20, 30), (40, 50, 60), (70, 80, 90).
        {fixtures + "rgb3x2.bmp",
         {{l, high, red}, {m, high, green}, {r, high, blue}, {l, low, {10, 20, 30}}, {r, low, {70, 80, 90}}}},
        {fixtures + "rgb3x2-v5.bmp", {{m, low, {40, 50, 60}}, {r, high, blue}}},
        // The same picture as a font: alpha = red, so blue is fully transparent and red opaque.
        {font,
         {{l, high, red},
          {r, high, white},
          {l, low, overWhite({10, 20, 30}, 10)},
          {r, low, overWhite({70, 80, 90}, 70)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Texture t(c.file.c_str());
        ASSERT_TRUE(t.error.ok()) << t.error.line();
        t.loadToGPU();
        t.deletePixels();
        t.smooth(false); // nearest: each texel fills its own block of the window
        drawQuad();
        for (const Sample& s : c.samples) {
            SCOPED_TRACE(testing::Message() << "at " << s.fx << ", " << s.fy);
            expectColour(pixelAt(s.fx, s.fy), s.colour);
        }
        t.unloadFromGPU();
    }
    fs::remove_all(dir);
}

TEST_F(TextureGL, UploadBuildsMipmapsAndLeavesTheBindingAlone) {
    Texture earlier((fixtures + "grey.png").c_str());
    earlier.loadToGPU();
    earlier.bind(0);
    ASSERT_EQ(Texture::bound, &earlier);

    Texture t((fixtures + "rgb3x2.bmp").c_str());
    t.loadToGPU();
    EXPECT_NE(t.id, 0u);
    EXPECT_NE(t.id, earlier.id);
    EXPECT_EQ(Texture::bound, &earlier);
    EXPECT_EQ(binding(), GLint(earlier.id));

    glBindTexture(GL_TEXTURE_2D, t.id);
    EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_MIRRORED_REPEAT);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), GL_MIRRORED_REPEAT);
    GLint w0 = 0, w1 = 0, h1 = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w0);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &w1);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_HEIGHT, &h1);
    EXPECT_EQ(w0, 3);
    EXPECT_EQ(w1, 1);
    EXPECT_EQ(h1, 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    earlier.unloadFromGPU();
    t.unloadFromGPU();
}

TEST_F(TextureGL, SmoothAndWrapModeSetTheSamplingOfTheTexture) {
    Texture t((fixtures + "rgba8.png").c_str());
    t.loadToGPU();
    struct Filter {
        bool on;
        GLint expected;
    };
    for (const Filter f : {Filter{false, GL_NEAREST}, Filter{true, GL_LINEAR}}) {
        t.smooth(f.on);
        EXPECT_EQ(Texture::bound, &t);
        EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), f.expected);
        EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), f.expected);
    }
    struct Wrap {
        int mode;
        GLint expected;
    };
    const Wrap wraps[] = {
        {1, GL_REPEAT},          {0, GL_MIRRORED_REPEAT}, {2, GL_CLAMP_TO_EDGE},
        {3, GL_CLAMP_TO_BORDER}, {4, GL_CLAMP_TO_BORDER}, // not a mode: the previous one stays
        {-1, GL_CLAMP_TO_BORDER}};
    for (const Wrap& w : wraps) {
        SCOPED_TRACE(w.mode);
        Texture::bound = nullptr;
        t.setWrapMode(Texture::TextureRepeatMode(w.mode));
        EXPECT_EQ(Texture::bound, &t);
        EXPECT_EQ(binding(), GLint(t.id));
        EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), w.expected);
        EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), w.expected);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    t.unloadFromGPU();
}

TEST_F(TextureGL, BindSkipsTheTextureAlreadyBound) {
    Texture a((fixtures + "rgba8.png").c_str()), b((fixtures + "grey.png").c_str());
    a.loadToGPU();
    b.loadToGPU();

    a.bind(0);
    EXPECT_EQ(binding(), GLint(a.id));
    // Changed behind the cache's back: a skipped bind leaves it changed.
    glBindTexture(GL_TEXTURE_2D, 0);
    a.bind(0);
    EXPECT_EQ(binding(), 0);
    a.bind(1); // already bound: no unit switch, no bind, no "texture1"
    EXPECT_EQ(binding(), 0);

    // Not among the engine's entry points; a test-only lookup.
    const auto getUniformiv =
        reinterpret_cast<PFNGLGETUNIFORMIVPROC>(SDL_GL_GetProcAddress("glGetUniformiv"));
    ASSERT_NE(getUniformiv, nullptr);
    shader->bind();
    const GLint texture1 = glGetUniformLocation(shader->programId(), "texture1");
    ASSERT_NE(texture1, -1);
    glUniform1i(texture1, 0);
    a.bind(1);
    GLint unit = -1;
    getUniformiv(shader->programId(), texture1, &unit);
    EXPECT_EQ(unit, 0);

    // A texture not yet bound goes to unit 1, points "texture1" there and leaves unit 0 active.
    b.bind(1);
    EXPECT_EQ(Texture::bound, &b);
    getUniformiv(shader->programId(), texture1, &unit);
    EXPECT_EQ(unit, 1);
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);
    EXPECT_EQ(binding(), 0);
    glActiveTexture(GL_TEXTURE1);
    EXPECT_EQ(binding(), GLint(b.id));
    glActiveTexture(GL_TEXTURE0);

    // Drawn from unit 1: the grey picture (bottom row 200, 255; top row 0, 100).
    a.smooth(false); // binds a on unit 0
    glActiveTexture(GL_TEXTURE1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glActiveTexture(GL_TEXTURE0);
    drawQuad(true);
    expectColour(pixelAt(0.25f, 0.25f), {200, 200, 200});
    expectColour(pixelAt(0.75f, 0.75f), {100, 100, 100});

    // Unloading or destroying the bound texture clears the cache, so a texture later made at the
    // same address is bound for real.
    b.bind(0);
    b.unloadFromGPU();
    EXPECT_EQ(Texture::bound, nullptr);
    a.bind(0);
    {
        Texture temporary((fixtures + "grey.png").c_str());
        temporary.bind(0);
        EXPECT_EQ(Texture::bound, &temporary);
    }
    EXPECT_EQ(Texture::bound, nullptr);
    a.unloadFromGPU();
}

TEST_F(TextureGL, APictureThatFailedUploadsAsAnEmptyTexture) {
    ::testing::internal::CaptureStderr();
    Texture t("data/no-such-picture.png");
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(t.getPixels(), nullptr);
    t.loadToGPU();
    EXPECT_NE(t.id, 0u);
    t.smooth(false);
    drawQuad();
    // A texture without contents samples as opaque black.
    expectColour(pixelAt(0.5f, 0.5f), {0, 0, 0});
    t.unloadFromGPU();
}
