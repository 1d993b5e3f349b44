#pragma once

#include "AABB.h"
#include "LevelReport.h"
#include "vec3f.h"

#include <string>
#include <vector>

// The solid boxes a building piece needs in a room, by the displayable that draws it: the rule
// the room editor follows when it adds a piece and kelmar-check judges placed pieces by. Boxes are
// relative to the object's position, for the piece unturned; the file is pieces.json beside the
// level file.
struct Piece {
    std::string displayable;
    // For the piece turned about z by a multiple of 90 degrees (the boxes turn with it).
    std::vector<AABB> boxes;
    // For any other turn about z: boxes that stay inside the mesh whatever the turn (a boulder's
    // square core). Empty when such a piece needs none that can be said in advance.
    std::vector<AABB> anyTurnBoxes;
    // The loader makes these boxes itself for an object without id and rotation, in a room that
    // lists at least one static collider (walls and floors); they are needed by hand otherwise.
    bool generated = false;
};

struct PieceTable {
    std::vector<Piece> pieces;
};

// The table beside a level file: "data/Kelmar/level.json" -> "data/Kelmar/pieces.json".
std::string pieceTablePath(const std::string& levelPath);

// Reads the table leniently: a piece or box that cannot be used is left out with a problem naming
// the file and member ("pieces[2].boxes[0].end"); a missing or unreadable file gives an empty table
// and one problem.
PieceTable readPieceTable(const std::string& path, LevelReport& report);

// The piece a displayable draws, or null when it needs no boxes.
const Piece* findPiece(const PieceTable& table, const std::string& displayableName);

// The piece's boxes placed in the room for an object at position turned by yawDegrees about z.
// A turn that is a multiple of 90 degrees turns boxes; any other takes anyTurnBoxes. No box rises
// above z = 0.9: the swimmer never leaves the water, and a box stops 0.1 short of the surface
// (a box wholly above it is dropped).
std::vector<AABB> placedPieceBoxes(const Piece& piece, vec3f position, float yawDegrees);
