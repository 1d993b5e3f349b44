// The room writer's numbers: the shortest text that the game's readers turn back into the very
// same float.
#include "FloatText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <rapidjson/document.h>

namespace {

float readBack(const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.c_str());
    EXPECT_FALSE(document.HasParseError()) << text;
    return document.IsNumber() ? static_cast<float>(document.GetDouble()) : NAN;
}

} // namespace

TEST(FloatText, ShortestTextReadsBackAsTheSameFloat) {
    const struct {
        float value;
        const char* text; // null: only the round trip is checked
    } cases[] = {
        {0.1f, "0.1"},
        {-10.8f, "-10.8"},
        {0.70711f, "0.70711"},
        {50.0f, "50"},
        {-20.0f, "-20"},
        {0.0f, "0"},
        {-0.0f, "-0.0"},
        {16777216.0f, "16777216"},
        {1e9f, "1e+09"},
        {1e-7f, "1e-07"},
        {std::numeric_limits<float>::max(), nullptr},
        {std::numeric_limits<float>::denorm_min(), nullptr},
        {std::nextafter(0.1f, 1.0f), nullptr},
        {1.0f / 3.0f, nullptr},
    };
    for (const auto& c : cases) {
        const std::string text = shortestFloatText(c.value);
        if (c.text) {
            EXPECT_EQ(text, c.text);
        }
        const float back = readBack(text);
        EXPECT_EQ(back, c.value) << text;
        EXPECT_EQ(std::signbit(back), std::signbit(c.value)) << text;
    }
}
