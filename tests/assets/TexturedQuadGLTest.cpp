#include <array>

#include <SDL.h>
#include <gtest/gtest.h>

#include "GLExtensions.h"
#include "GLShader.h"
#include "Matrix.h"
#include "ObjectApp.h"
#include "Renderer.h"
#include "Texture.h"
#include "glwindow.h"

namespace {

const std::string fixtures = "tests/assets/fixtures/";

class TexturedQuadGL : public testing::Test {
protected:
    GLWindow window;
    void SetUp() override {
        ASSERT_TRUE(window.create(1280, 720, 32, false)) << SDL_GetError();
        Renderer::renderer.window = &window;
        Renderer::renderer.viewPort(0, 0, 1280, 720);
        Renderer::renderer.init();
        Texture::bound = nullptr;
    }
    void TearDown() override {
        Renderer::renderer.window = nullptr;
        Shader::bound = nullptr;
        Texture::bound = nullptr;
    }
};

std::array<int, 3> pixel(int x, int y) {
    unsigned char p[4] = {0, 0, 0, 0};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

const std::array<int, 3> red = {255, 0, 0}, green = {0, 255, 0}, blue = {0, 0, 255}, yellow = {255, 255, 0},
                         white = {255, 255, 255};

} // namespace

// The picture's quadrants (red, green / blue, yellow from the bottom) drawn on the unit quad,
// placed over the left half of the window with identity view and projection.
TEST_F(TexturedQuadGL, PlacedQuadShowsTheTextureWhereExpected) {
    Shader shader;
    const Shader::UniformLayout layout[] = {
        {"mvMat", 0, 16}, {"projMat", 0, 16}, {"modelMat", 0, 16}, {"inverseModelMat", 0, 9}};
    shader.load(fixtures + "textured");
    shader.setInput(Renderer::standardInputs, layout, 4);
    testing::internal::CaptureStdout();
    shader.compile();
    ASSERT_EQ(testing::internal::GetCapturedStdout(), "");

    Texture picture((fixtures + "quadrants.bmp").c_str());
    ASSERT_EQ(picture.getWidth(), 4);
    picture.loadToGPU();
    picture.deletePixels();
    picture.smooth(false);
    picture.setWrapMode(Texture::ClampToEdge);

    Object3D quad;
    quad.quad();
    ASSERT_TRUE(quad.genBuffers());

    struct Case {
        const char* name;
        vec3f position, anchor;
        float yaw;
        // Expected colours at the centres of the left half's quadrants: bottom-left, bottom-right,
        // top-left, top-right.
        std::array<std::array<int, 3>, 4> quadrants;
    } cases[] = {
        {"at the corner", {-1, -1, 0}, {0, 0, 0}, 0, {red, green, blue, yellow}},
        {"half a turn about its centre", {-0.5f, 0, 0}, {0.5f, 0.5f, 0}, 180, {yellow, blue, green, red}},
    };
    float identityMatrix[16];
    identity(identityMatrix);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectApp app(c.position.x, c.position.y, c.position.z, &quad, &picture);
        app.setAnchor(c.anchor.x, c.anchor.y, c.anchor.z);
        app.setScale(1, 2, 1);
        if (c.yaw) app.addYaw(c.yaw);

        Renderer::renderer.clear();
        shader.bind();
        shader.sendMatrix4x4("projMat", identityMatrix);
        app.render(identityMatrix);

        EXPECT_EQ(pixel(160, 180), c.quadrants[0]);
        EXPECT_EQ(pixel(480, 180), c.quadrants[1]);
        EXPECT_EQ(pixel(160, 540), c.quadrants[2]);
        EXPECT_EQ(pixel(480, 540), c.quadrants[3]);
        EXPECT_EQ(pixel(960, 360), white) << "the right half stays clear";
    }

    // Drawn again through the vertex input the last draw left bound, moved to the right half.
    Renderer::renderer.clear();
    ObjectApp again(0, -1, 0, &quad, &picture);
    again.setScale(1, 2, 1);
    again.renderWithPreviousTextureAndPreviousModel(identityMatrix);
    EXPECT_EQ(pixel(800, 180), red);
    EXPECT_EQ(pixel(1120, 540), yellow);
    EXPECT_EQ(pixel(320, 360), white);

    // A mesh that was never uploaded draws nothing, even though its handles (0) name the
    // buffers of the first mesh uploaded in this process.
    ASSERT_EQ(quad.vertexInput, 0u);
    Object3D notUploaded;
    notUploaded.quad();
    Renderer::renderer.clear();
    ObjectApp(-1, -1, 0, &notUploaded, &picture).render(identityMatrix);
    EXPECT_EQ(pixel(160, 180), white);
}
