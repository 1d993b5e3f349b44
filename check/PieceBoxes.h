#pragma once

#include "Kelmar.h"
#include "LevelReport.h"
#include "PieceTable.h"

#include <vector>

// Every placed building piece of the room must have its boxes (PieceTable) among the room's solid
// static boxes: each filled by them, leaving no gap wider than 0.1 (the guide's boxes stop 0.05 to
// 0.1 short of the walls they stand by). A piece turned about another axis than z is
// not judged, nor one turned by other than quarter turns when the table gives no anyTurnBoxes.
// displayables is the level's name table (Kelmar::levelTables), which says what each object is.
// Problems name room.path, the object's member ("room.staticObjects[12]") and the missing box in
// room coordinates.
std::vector<LevelProblem> checkPieceBoxes(const Kelmar::Room& room, const PieceTable& pieces,
                                          const Kelmar::DisplayablesByName& displayables);
