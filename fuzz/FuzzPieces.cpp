// The building pieces' table (pieces.json): read, then every piece's boxes placed at a quarter turn
// and at another turn, as the room editor and the checker place them.
#include "FuzzFiles.h"
#include "PieceTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::inputAsFile("pieces.json", data, size);
    LevelReport report;
    report.out = nullptr;
    const PieceTable table = readPieceTable(path, report);
    for (const Piece& piece : table.pieces)
        for (float yaw : {0.0f, 90.0f, -270.0f, 37.5f})
            placedPieceBoxes(piece, vec3f(10, 20, -20), yaw);
    return 0;
}
