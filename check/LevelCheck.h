#pragma once

#include "Kelmar.h"
#include "LevelReport.h"

#include <string>
#include <vector>

// What the checker finds in a level. Problems make the level fail: the strict reading of its
// files, the loader's own report (game must have loaded levelPath), the reachability pass and
// the building pieces' boxes (by pieces.json beside the level file, when there is one), one per
// file and member, in the order of the passes. Notes do not: boxes the mesh builder
// cannot cut (its "Impossible!" lines), which leave the mesh usable but say where they come from.
struct LevelCheck {
    std::vector<LevelProblem> problems;
    std::vector<LevelProblem> notes;
};

// Appends the problems of a later pass whose file and member no problem in `all` names yet: a
// member already found wrong is not judged again on what a later pass made of it.
void addUnnamedProblems(std::vector<LevelProblem>& all, const std::vector<LevelProblem>& found);

LevelCheck checkLevel(const Kelmar& game, const std::string& levelPath, const std::string& schemaFolder);
