#pragma once

#include <string>
#include <vector>

// The known name a misspelt one most likely meant: letter case is ignored, and at most a
// third of the letters (two for short names) may differ. Empty when none is that close.
std::string nearestName(const std::string& written, const std::vector<std::string>& known);
