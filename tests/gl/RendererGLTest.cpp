/*
 * Checks, on a live GL context, the state Renderer::renderer sets up and the GL buffers it
 * creates. One test reads the fixed GL state and the white clear colour after initialisation;
 * another reads the depth switches back. The buffer tests query GL for each buffer's size in bytes
 * to show how counts turn into storage and that a refresh replaces the whole store. The last test
 * shows that handles only ever count up and that deleting a stale handle leaves later buffers
 * alone.
 */
#include <vector>

#include "GLShader.h"
#include "GLTestUtil.h"

namespace {

using RendererGL = GLTest;

TEST_F(RendererGL, InitSetsTheFixedState) {
    Renderer::renderer.clear();
    // Two corners and the centre of the 1280 × 720 window must all be opaque white after clear.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{640, 360}, std::pair{1279, 719}}) {
        EXPECT_EQ(readPixel(x, y), (std::array<int, 4>{255, 255, 255, 255})) << x << "," << y;
    }
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    struct State {
        GLenum name;
        GLint value;
    };
    // Depth test passes on equal depth, back faces are culled with counter-clockwise fronts, and
    // colour is blended by source alpha.
    const State states[] = {{GL_DEPTH_FUNC, GL_LEQUAL},
                            {GL_CULL_FACE_MODE, GL_BACK},
                            {GL_FRONT_FACE, GL_CCW},
                            {GL_BLEND_SRC, GL_SRC_ALPHA},
                            {GL_BLEND_DST, GL_ONE_MINUS_SRC_ALPHA},
                            {GL_ACTIVE_TEXTURE, GL_TEXTURE0}};
    for (const State& s : states) {
        GLint value = -1;
        glGetIntegerv(s.name, &value);
        EXPECT_EQ(value, s.value) << "state 0x" << std::hex << s.name;
    }
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 1280);
    EXPECT_EQ(viewport[3], 720);
    // Initialisation leaves no shader bound.
    EXPECT_EQ(Shader::bound, nullptr);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RendererGL, DepthSwitches) {
    Renderer& r = Renderer::renderer;
    GLboolean mask = GL_TRUE;
    r.enableDepthTest(false);
    r.enableDepthMask(false);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(mask, GL_FALSE);
    r.enableDepthTest(true);
    r.enableDepthMask(true);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(mask, GL_TRUE);
}

// Binds the buffer to the target and asks GL for its size. It leaves the buffer bound, and returns
// -1 if the query writes nothing.
GLint bufferBytes(GLenum target, GLuint name) {
    auto getBufferParameter = glFunction<PFNGLGETBUFFERPARAMETERIVPROC>("glGetBufferParameteriv");
    glBindBuffer(target, name);
    GLint size = -1;
    getBufferParameter(target, GL_BUFFER_SIZE, &size);
    return size;
}

TEST_F(RendererGL, UploadsOneTightlyPackedBufferPerAttribute) {
    Renderer& r = Renderer::renderer;
    // 100 vertices: 300 floats for 3-component data, 200 for the 2-component texture coordinates.
    std::vector<float> p(300, 1.0f), t(200, 0.5f), c(300, 0.25f), n(300, 0.0f);
    const float* data[] = {p.data(), t.data(), c.data(), n.data()};
    const unsigned char components[] = {3, 2, 3, 3};
    int handle = r.createVertexInputBuffer(100, components, data, 4);
    ASSERT_NE(r.vertexInputs.find(handle), nullptr);
    const Renderer::VertexInput& input = *r.vertexInputs.find(handle);
    ASSERT_EQ(input.count, 4u);
    // Bytes are vertices × components × 4: 100 × 3 × 4 = 1200, and 100 × 2 × 4 = 800.
    const GLint expected[] = {1200, 800, 1200, 1200};
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(bufferBytes(GL_ARRAY_BUFFER, input.ids[i]), expected[i]) << i;

    const unsigned short indices[] = {0, 1, 2, 2, 1, 3};
    int indexHandle = r.createIndexBuffer(6, indices);
    // Six unsigned short indices take 6 × 2 = 12 bytes.
    EXPECT_EQ(bufferBytes(GL_ELEMENT_ARRAY_BUFFER, *r.buffers.find(indexHandle)), 12);

    // Refreshing replaces the whole store of positions only, and of the index buffer.
    r.sendVerticesToBuffer(static_cast<unsigned>(handle), p.data(), 30);
    // The counts given to the send methods are in floats or indices, not vertices: 30 floats × 4 =
    // 120 bytes, and 3 indices × 2 = 6 bytes.
    r.sendIndicesToBuffer(static_cast<unsigned>(indexHandle), indices, 3);
    EXPECT_EQ(bufferBytes(GL_ARRAY_BUFFER, input.ids[0]), 120);
    EXPECT_EQ(bufferBytes(GL_ARRAY_BUFFER, input.ids[1]), 800);
    EXPECT_EQ(bufferBytes(GL_ELEMENT_ARRAY_BUFFER, *r.buffers.find(indexHandle)), 6);
    r.sendUVsToBuffer(static_cast<unsigned>(handle), t.data(), 20);
    // sendDataToBuffer refreshes the third array, the colours: 6 floats × 4 = 24 bytes.
    r.sendDataToBuffer(static_cast<unsigned>(handle), c.data(), 6);
    EXPECT_EQ(bufferBytes(GL_ARRAY_BUFFER, input.ids[1]), 80);
    EXPECT_EQ(bufferBytes(GL_ARRAY_BUFFER, input.ids[2]), 24);
}

TEST_F(RendererGL, DeletedHandlesStayTakenAndCannotDeleteALaterBuffer) {
    Renderer& r = Renderer::renderer;
    auto isBuffer = glFunction<PFNGLISBUFFERPROC>("glIsBuffer");
    const float data[3] = {0, 0, 0};
    const float* inputs[] = {data};
    const unsigned char components[] = {3};
    // handedOut is the handle the next creation will return.
    unsigned firstInput = r.vertexInputs.handedOut();
    int a = r.createVertexInputBuffer(1, components, inputs, 1);
    int b = r.createVertexInputBuffer(1, components, inputs, 1);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(static_cast<unsigned>(a), firstInput);
    GLuint deletedName = r.vertexInputs.find(a)->ids[0];
    r.deleteVertexInputBuffer(static_cast<unsigned>(a));
    EXPECT_FALSE(isBuffer(deletedName));
    EXPECT_TRUE(isBuffer(r.vertexInputs.find(b)->ids[0]));
    // The deleted handle a is not reused; numbering keeps counting up from b.
    int c = r.createVertexInputBuffer(1, components, inputs, 1);
    EXPECT_EQ(c, b + 1);

    const unsigned short indices[] = {0, 0, 0};
    int first = r.createIndexBuffer(3, indices);
    r.deleteBuffer(static_cast<unsigned>(first));
    // The driver may hand the freed name to the next buffer; deleting the old handle again
    // must leave that buffer alone.
    int next = r.createIndexBuffer(3, indices);
    EXPECT_EQ(next, first + 1);
    // Deleting handles that are already deleted must be a no-op, not a second delete of a GL name
    // that may now belong to next.
    r.deleteBuffer(static_cast<unsigned>(first));
    r.deleteVertexInputBuffer(static_cast<unsigned>(a));
    EXPECT_TRUE(isBuffer(*r.buffers.find(next)));
    EXPECT_TRUE(isBuffer(r.vertexInputs.find(c)->ids[0]));
}

} // namespace
