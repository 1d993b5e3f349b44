#pragma once

#include "Kelmar.h"
#include "LevelReport.h"

#include <vector>

// The collision boxes of a room that the mesh builder cannot cut against each other (it prints
// "Impossible!" for each such meeting of two triangles, without saying where): mostly boxes
// that share a face. One entry per pair of the room's listed static colliders, naming both.
// Runs the builder on the room's boxes, so it costs what rebuilding the room's mesh costs.
std::vector<LevelProblem> checkSharedFaces(const Kelmar::Room& room);
