#pragma once

#include "LevelReport.h"

#include <map>
#include <string>
#include <vector>

// A problem the strict reading finds; the game's loader may report the same member in its
// own words, and for a missing member its words say more (what is then left out).
struct LintProblem {
    LevelProblem problem;
    bool gameSaysItBetter = false;
};

// The strict reading of a level's files, where the game reads them leniently: JSON syntax
// with line and column, the level and room schemas (unknown members, wrong types), and what
// the schemas cannot say: boxes inside out or flat, room bounds, duplicate code-tree ids,
// doors into unlisted rooms or back out at once, rotations and numbers the game clamps or
// truncates. Names the game resolves itself (models, textures, trees ...) are left to it.
// The building pieces' table beside the level file (pieces.json), when there is one, is read
// against its schema too. roomTexts gives the text of rooms by their name in level.rooms, read
// instead of their files: a room editor's rooms, written from memory.
std::vector<LintProblem> lintLevel(const std::string& levelPath, const std::string& schemaFolder,
                                   const std::map<std::string, std::string>& roomTexts = {});
