#pragma once

#include "LevelReport.h"

#include <string>

#include <rapidjson/document.h>

// What the room writer leaves out of a room it writes back, by member of the room file it
// was loaded from: the writer keeps what the game needs to play a room from its records, not
// the file (collision sets, most ids, camera time ratios ...), so a written room does not
// behave like its source without these parts. Each entry names the source file and member.
std::vector<LevelProblem> writerLosses(const std::string& roomFile, const rapidjson::Value& room);
