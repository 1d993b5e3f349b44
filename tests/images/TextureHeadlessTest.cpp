// Texture on the no-GPU backend: the same names and bind rule as on OpenGL, nothing drawn.
#include "Renderer.h"
#include "Texture.h"

#include <gtest/gtest.h>

#include <string>

namespace {
const std::string fixtures = std::string(KELMAR_SOURCE_DIR) + "/tests/images/fixtures/";
}

TEST(TextureHeadless, NamesComeFromTheRendererAndAreNeverReused) {
    Texture a((fixtures + "rgba8.png").c_str()), b((fixtures + "grey.png").c_str());
    a.loadToGPU();
    b.loadToGPU();
    EXPECT_NE(a.id, 0u);
    EXPECT_EQ(b.id, a.id + 1);
    // Shared with every other user of the renderer's texture names.
    EXPECT_EQ(Renderer::renderer.getTextureID(), b.id + 1);
    a.unloadFromGPU();
    a.loadToGPU();
    EXPECT_EQ(a.id, b.id + 2);
    // The pixels are the caller's to free; an upload keeps nothing.
    EXPECT_NE(a.getPixels(), nullptr);
    a.deletePixels();
    EXPECT_EQ(a.getPixels(), nullptr);
    EXPECT_EQ(a.getWidth(), 2);
}

TEST(TextureHeadless, BindCacheFollowsTheOpenGLRules) {
    Texture::bound = nullptr;
    Texture a, b;
    a.loadToGPU();
    b.loadToGPU();
    EXPECT_EQ(Texture::bound, nullptr); // uploads leave the cache alone
    a.bind(1);
    EXPECT_EQ(Texture::bound, &a);
    b.smooth(false);
    EXPECT_EQ(Texture::bound, &b);
    a.setWrapMode(Texture::TextureRepeatMode(4));
    EXPECT_EQ(Texture::bound, &a);
    a.unloadFromGPU();
    EXPECT_EQ(Texture::bound, nullptr);
    {
        Texture temporary;
        temporary.bind(0);
        EXPECT_EQ(Texture::bound, &temporary);
    }
    EXPECT_EQ(Texture::bound, nullptr);
}
