/*
 * Checks that ObjectText builds one quad per character, with four vertices and six indices each.
 * Each quad is sized by the character size and textured from a 16 by 16 glyph grid. majChaine
 * rewrites characters from a start position and grows or shrinks the mesh to match. The remaining
 * tests check that setColor also reaches characters added later, and that render folds projection,
 * view and the text's placement into matrix. They also check that draw re-uploads the mesh only
 * after a change, and never without a world.
 */
#include <gtest/gtest.h>

#include "Matrix.h"
#include "ObjectText.h"
#include "Renderer.h"

namespace {

// The glyph cell of character i as (u0, t0, u1, t1), read from its four texture coordinates.
std::vector<float> cellOf(const ObjectText& text, unsigned i) {
    // Vertices 4i and 4i+3 hold opposite corners of the character's cell, (u0, t0) and (u1, t1).
    const auto& t = text.mesh.texCoords;
    return {t[4 * i].x, t[4 * i].y, t[4 * i + 3].x, t[4 * i + 3].y};
}

std::vector<float> cellFor(int code) {
    // Rows are counted from the top of the texture, so t is flipped with 1 - v. For 'A' (65): u =
    // 1 * 0.0625 and v = 4 * 0.0625 = 0.25, which gives {0.0625, 0.6875, 0.125, 0.75}.
    const float u = (code % 16) * 0.0625f, v = (code / 16) * 0.0625f;
    return {u, 1 - v - 0.0625f, u + 0.0625f, 1 - v};
}

void expectConsistent(const ObjectText& text) {
    const size_t n = text.length;
    // The invariant is four entries per character in each vertex array, six indices per character,
    // and every index below the vertex count.
    EXPECT_EQ(text.mesh.points.size(), 4 * n);
    EXPECT_EQ(text.mesh.texCoords.size(), 4 * n);
    EXPECT_EQ(text.mesh.colors.size(), 4 * n);
    ASSERT_EQ(text.mesh.indices.size(), 6 * n);
    for (uint16_t i : text.mesh.indices)
        EXPECT_LT(i, 4 * n);
}

} // namespace

TEST(ObjectText, GlyphOfCode65) {
    ObjectText text("A", 0, 0, 0, 1, 1, 1, 1, nullptr, nullptr);
    const auto& t = text.mesh.texCoords;
    ASSERT_EQ(t.size(), 4u);
    // Corner order within a quad is left-bottom, left-top, right-bottom, right-top.
    const float expected[4][2] = {{0.0625f, 0.6875f}, {0.0625f, 0.75f}, {0.125f, 0.6875f}, {0.125f, 0.75f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(t[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(t[i].y, expected[i][1]) << i;
    }
}

TEST(ObjectText, ThreeCharacterLayout) {
    // The arguments are the string, then position (1, 2, 3), character size 10 and colour (0.5,
    // 0.25, 1).
    ObjectText text("Hi!", 1, 2, 3, 10, 0.5f, 0.25f, 1, nullptr, nullptr);
    EXPECT_EQ(text.length, 3u);
    expectConsistent(text);
    EXPECT_EQ(text.mesh.getVertexCount(), 12u);
    EXPECT_EQ(text.mesh.getFaceCount(), 6u);
    float minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const vec3f& p : text.mesh.points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
        EXPECT_EQ(p.z, 0);
    }
    // Three characters of size 10 span x from 0 to 30 and y from 0 to 10. The position (1, 2, 3)
    // is not baked into the points.
    EXPECT_EQ((std::vector<float>{minX, maxX, minY, maxY}), (std::vector<float>{0, 30, 0, 10}));
    // Second character: both triangles counter-clockwise seen from +z.
    EXPECT_EQ(std::vector<uint16_t>(text.mesh.indices.begin() + 6, text.mesh.indices.begin() + 12),
              (std::vector<uint16_t>{4, 6, 5, 5, 6, 7}));
    EXPECT_EQ(cellOf(text, 2), cellFor('!'));
    // Vertex 11 is the last corner of the third character and carries the green component 0.25.
    EXPECT_FLOAT_EQ(text.mesh.colors[11].y, 0.25f);
}

TEST(ObjectText, MajChaineGrowsAndShrinks) {
    struct Case {
        const char* before;
        unsigned start;
        const char* after;
        const char* shown; // the glyphs left in the mesh
    } cases[] = {
        {"abcde", 0, "XY", "XY"}, // characters beyond the new string are dropped
        {"ab", 0, "0123456789!", "0123456789!"},
        {"Score 00", 6, "42", "Score 42"}, // writing from a position keeps what lies before it
        {"ab", 4, "z", "ab  z"},           // a gap is bridged with blanks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " <- " + c.after);
        ObjectText text(c.before, 0, 0, 0, 2, 1, 1, 1, nullptr, nullptr);
        // The start is a character index, and the new string overwrites characters from there on.
        text.majChaine(c.start, c.after);
        const std::string shown = c.shown;
        ASSERT_EQ(text.length, shown.size());
        expectConsistent(text);
        for (unsigned i = 0; i < shown.size(); ++i)
            EXPECT_EQ(cellOf(text, i), cellFor(shown[i])) << i;
        // The last vertex is the right edge of the last character, at size 2 times the count. For
        // "ab  z" that gives 10.
        EXPECT_FLOAT_EQ(text.mesh.points.back().x, 2.0f * shown.size());
    }
    ObjectText text("abcde", 0, 0, 0, 2, 1, 1, 1, nullptr, nullptr);
    // The one-argument form behaves like a start of 0, so "abcde" shrinks to two characters.
    text.majChaine("XY");
    EXPECT_EQ(text.length, 2u);
}

TEST(ObjectText, SetColorReachesAppendedCharacters) {
    ObjectText text("ab", 0, 0, 0, 1, 1, 0, 0, nullptr, nullptr);
    text.majChaine("abcdef");
    // Setting the colour after growing to six characters must recolour all 24 vertices. Growing
    // again to eight characters keeps the new colour.
    text.setColor(0, 0.5f, 1);
    ASSERT_EQ(text.mesh.colors.size(), 24u);
    for (const vec3f& c : text.mesh.colors)
        EXPECT_EQ((std::vector<float>{c.x, c.y, c.z}), (std::vector<float>{0, 0.5f, 1}));
    text.majChaine("abcdefgh");
    EXPECT_EQ(text.mesh.colors.back().y, 0.5f);
}

TEST(ObjectText, RenderComposesProjectionViewAndPlacement) {
    World world;
    world.loadIdentityModelView();
    world.loadIdentityProjection();
    world.translate(0, 0, -5);
    // This doubles x in the projection.
    world.getProjMat()[0] = 2;
    ObjectText text("x", 1, 2, 0, 1, 1, 1, 1, nullptr, &world);
    text.setYaw(90);
    text.render();
    // A point one unit along the text's x: turned to +y, placed at (1, 2, 0), moved back 5, x doubled.
    const float* m = text.matrix;
    // Tracing a unit point along the text's x: it turns to (0, 1, 0), is placed at (1, 3, 0),
    // moves to z = -5, then x doubles to 2, giving (2, 3, -5).
    EXPECT_NEAR(m[0] * 1 + m[12], 2, 1e-5);
    EXPECT_NEAR(m[1] * 1 + m[13], 3, 1e-5);
    EXPECT_NEAR(m[14], -5, 1e-5);
}

// draw() uploads the mesh on the first draw and again only after the characters or colour
// changed, and draws nothing without a world.
TEST(ObjectText, DrawUploadsOnlyWhenTheTextChanged) {
    World world;
    ObjectText text("AB", 1, 2, 0, 10, 1, 1, 1, nullptr, &world);
    // Vertex inputs handed out are counted from here, so each upload raises the difference by one.
    const unsigned before = Renderer::renderer.vertexInputs.handedOut();
    struct Step {
        const char* label;
        void (*change)(ObjectText&);
        unsigned uploads;
    };
    const Step steps[] = {
        {"first draw", [](ObjectText&) {}, 1},
        {"unchanged", [](ObjectText&) {}, 1},
        {"same length, other glyphs", [](ObjectText& t) { t.majChaine("CD"); }, 2},
        {"longer", [](ObjectText& t) { t.majChaine("CDE"); }, 3},
        {"colour", [](ObjectText& t) { t.setColor(1, 0, 0); }, 4},
        {"unchanged again", [](ObjectText&) {}, 4},
    };
    // The expected uploads are cumulative across steps. Only a change of glyphs, length or colour
    // adds one.
    for (const Step& step : steps) {
        step.change(text);
        text.draw();
        EXPECT_EQ(Renderer::renderer.vertexInputs.handedOut() - before, step.uploads) << step.label;
        EXPECT_TRUE(text.mesh.uploaded) << step.label;
        EXPECT_EQ(text.mesh.gpuVertexCount, 4 * text.length) << step.label;
    }
    ObjectText orphan("X", 0, 0, 0, 10, 1, 1, 1, nullptr, nullptr);
    // With no world, draw uploads nothing.
    orphan.draw();
    EXPECT_FALSE(orphan.mesh.uploaded);
}
