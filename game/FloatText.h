#pragma once

#include <string>

// The shortest decimal text that the game's JSON readers read back as exactly this float:
// 0.1f is written "0.1", not the double it widens to (0.100000001490116...). Integral values
// below a billion are written without an exponent ("50", "-20"); negative zero as "-0.0" so it
// stays negative (the collision-mesh cache is keyed by the boxes' exact bits). The value must be
// finite.
std::string shortestFloatText(float value);
