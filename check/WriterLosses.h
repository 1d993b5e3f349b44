#pragma once

#include "LevelReport.h"

#include <string>
#include <vector>

#include <rapidjson/document.h>

// What the room writer cannot keep of a room file it writes back, by member of the file the room
// was loaded from. The written room loads as the same room; what is lost is text the room holds
// no record of: code trees that no lever, collectible or trigger names, the shape name of a
// collider that is not "AABB" (written as the unit box the game used), and "$schema". document is
// the whole parsed file; each entry names the source file and member.
std::vector<LevelProblem> writerLosses(const std::string& roomFile, const rapidjson::Value& document);
