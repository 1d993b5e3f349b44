// A program that uploads before the renderer is initialised (no window, no context, no GL entry
// points) gets one line naming what came too early and inert objects, never a crash through a
// null entry point. Each case runs in a fresh process, where no earlier test has loaded them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "GLShader.h"
#include "Object3D.h"
#include "ObjectApp.h"
#include "Renderer.h"
#include "Texture.h"

namespace {

void uploadEverythingTooEarly() {
    Object3D mesh;
    mesh.quad();
    const bool meshUploaded = mesh.genBuffers();
    Shader shader;
    shader.load("data/shaders/basic-fixed");
    shader.compile();
    Texture texture("tests/assets/fixtures/quadrants.bmp");
    texture.loadToGPU();
    texture.deletePixels();
    ObjectApp placed(0, 0, 0, &mesh, &texture);
    float mv[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    placed.render(mv); // no shader bound, mesh not uploaded: nothing happens
    const bool inert = !meshUploaded && !mesh.uploaded && !mesh.lastError.empty() &&
                       shader.programId() == 0 && texture.id == 0;
    std::exit(inert ? 0 : 3);
}

TEST(EarlyUpload, BeforeRendererInitIsRefusedWithOneLineAndLeavesInertObjects) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using testing::HasSubstr;
    EXPECT_EXIT(uploadEverythingTooEarly(), testing::ExitedWithCode(0),
                testing::AllOf(HasSubstr("Renderer: mesh upload before Renderer::init()"),
                               HasSubstr("Renderer: shader load before Renderer::init()"),
                               HasSubstr("Renderer: texture upload before Renderer::init()")));
}

} // namespace
