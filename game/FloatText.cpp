// Shortest round-tripping decimal text for the floats the room writer writes.
#include "FloatText.h"

#include <cmath>
#include <cstdio>

#include <rapidjson/document.h>

namespace {

// The float the game reads from this number text: parsed as the loaders parse (rapidjson, then
// the double narrowed to float).
bool readsBackAs(const char* text, float value) {
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(text);
    return !document.HasParseError() && document.IsNumber() &&
           static_cast<float>(document.GetDouble()) == value;
}

} // namespace

std::string shortestFloatText(float value) {
    if (value == 0) return std::signbit(value) ? "-0.0" : "0";
    char text[32];
    if (std::fabs(value) < 1e9f && std::nearbyint(value) == value) {
        std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
        if (readsBackAs(text, value)) return text;
    }
    // Nine significant digits always identify a float; fewer often do.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (readsBackAs(text, value)) return text;
    }
    std::snprintf(text, sizeof text, "%.17g", static_cast<double>(value));
    return text;
}
