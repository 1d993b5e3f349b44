// Reading the building pieces' table and placing a piece's boxes in a room.
#include "PieceTable.h"

#include "JsonRead.h"

#include <algorithm>
#include <cmath>

namespace {

using rapidjson::Value;

// The surface is z = 0; boxes stop this far below it.
constexpr float highestBoxTop = 0.9f;

std::string indexed(const std::string& member, rapidjson::SizeType i) {
    return member + "[" + std::to_string(i) + "]";
}

// A corner {x, y, z} of three numbers; false when it is absent or any number is missing.
bool readCorner(const Value& box, const char* name, vec3f& corner) {
    const Value* v = jsonMember(box, name);
    if (!v || !v->IsObject()) return false;
    float c[3];
    const char* axes[3] = {"x", "y", "z"};
    for (int a = 0; a < 3; ++a) {
        const Value* n = jsonMember(*v, axes[a]);
        // Infinite or NaN values are refused here, so every box that is kept has finite corners.
        if (!n || !n->IsNumber() || !std::isfinite(n->GetFloat())) return false;
        c[a] = n->GetFloat();
    }
    corner = vec3f(c[0], c[1], c[2]);
    return true;
}

void readBoxes(const std::string& file, const Value& piece, const char* list, const std::string& member,
               std::vector<AABB>& out, LevelReport& report) {
    const Value* boxes = jsonMember(piece, list);
    if (!boxes) return;
    const std::string at = member + "." + list;
    if (!boxes->IsArray()) {
        report.add(file, at, "must be an array of boxes {\"start\", \"end\"}; read as none");
        return;
    }
    for (rapidjson::SizeType j = 0; j < boxes->Size(); ++j) {
        const std::string boxAt = indexed(at, j);
        AABB box;
        bool read = true;
        // "start" fills min and "end" fills max. After one corner fails, the other is not read, so
        // a broken box is reported once.
        for (const char* corner : {"start", "end"})
            if (read && !readCorner((*boxes)[j], corner, corner[0] == 's' ? box.min : box.max)) {
                report.add(
                    file, boxAt + "." + corner,
                    "missing or not a point of three numbers {\"x\", \"y\", \"z\"}; the box is left out");
                read = false;
            }
        if (!read) continue;
        // Equal coordinates pass, so a flat box is kept here. placedPieceBoxes drops one only when
        // it is flat in z.
        if (box.min.x > box.max.x || box.min.y > box.max.y || box.min.z > box.max.z) {
            report.add(file, boxAt, "start lies above end on some axis: the box is inside out; left out");
            continue;
        }
        out.push_back(box);
    }
}

// The quarter turns of a yaw, 0..3, or -1 when it is no multiple of 90 degrees.
int quarterTurns(float yawDegrees) {
    // Example: -90 degrees gives quarters -1, and fmod keeps the sign, so (-1 % 4 + 4) % 4 = 3.
    // 450 gives 5, which becomes 1. 45 gives 0.5, which is off by more than 0.001 of a quarter
    // (0.09 degrees), so the result is -1.
    const float quarters = yawDegrees / 90.0f;
    const float whole = std::round(quarters);
    if (!std::isfinite(quarters) || std::fabs(quarters - whole) > 0.001f) return -1;
    return ((static_cast<int>(std::fmod(whole, 4.0f)) % 4) + 4) % 4;
}

// (x, y) turned by a quarter turns about z: a quarter turn takes x to y.
void turn(float& x, float& y, int quarters) {
    // One step maps (x, y) to (-y, x), so (1, 0) becomes (0, 1). This is counterclockwise seen
    // from +z.
    for (int q = 0; q < quarters; ++q) {
        const float t = x;
        x = -y;
        y = t;
    }
}

} // namespace

// "levels/a/level.json" gives "levels/a/pieces.json". A path with no slash gives plain
// "pieces.json", looked up from the working folder.
std::string pieceTablePath(const std::string& levelPath) {
    const size_t slash = levelPath.rfind('/');
    return (slash == std::string::npos ? "" : levelPath.substr(0, slash + 1)) + "pieces.json";
}

// Each failure is written to report rather than thrown. An unreadable, unparsable or shapeless
// file gives an empty table, so findPiece finds nothing and no piece is checked.
PieceTable readPieceTable(const std::string& path, LevelReport& report) {
    PieceTable table;
    std::string content;
    if (!readWholeFile(path, content)) {
        report.add(path, "(file)", "cannot be read; no building piece is given boxes");
        return table;
    }
    rapidjson::Document document;
    if (const std::string error = parseJson(document, content); !error.empty()) {
        report.add(path, "(file)", error);
        return table;
    }
    const Value* list = jsonMember(document, "pieces");
    if (!list || !list->IsArray()) {
        report.add(path, "pieces", "missing or not an array; no building piece is given boxes");
        return table;
    }
    for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
        const Value& entry = (*list)[i];
        const std::string member = indexed("pieces", i);
        const char* name = jsonString(entry, "displayable");
        if (!name) {
            report.add(path, member + ".displayable", "missing or not text; the piece is left out");
            continue;
        }
        // findPiece scans the pieces kept so far, so a repeated name keeps the first entry and its
        // boxes.
        if (findPiece(table, name)) {
            report.add(path, member + ".displayable",
                       "\"" + std::string(name) + "\" is already listed; the first keeps it");
            continue;
        }
        Piece piece;
        piece.displayable = name;
        piece.generated = jsonBool(entry, "generated");
        // A bad boxes list only loses its own boxes. The piece is still listed, possibly with no
        // boxes, and then asks for nothing.
        readBoxes(path, entry, "boxes", member, piece.boxes, report);
        readBoxes(path, entry, "anyTurnBoxes", member, piece.anyTurnBoxes, report);
        table.pieces.push_back(std::move(piece));
    }
    return table;
}

const Piece* findPiece(const PieceTable& table, const std::string& displayableName) {
    for (const Piece& piece : table.pieces)
        if (piece.displayable == displayableName) return &piece;
    return nullptr;
}

std::vector<AABB> placedPieceBoxes(const Piece& piece, vec3f position, float yawDegrees) {
    const int quarters = quarterTurns(yawDegrees);
    std::vector<AABB> placed;
    // A yaw that is not a quarter turn takes anyTurnBoxes. When that list is empty, the piece is
    // not judged at that turn.
    for (AABB box : quarters < 0 ? piece.anyTurnBoxes : piece.boxes) {
        // Turning both corners can swap their order, so each axis is sorted again. Example: x
        // 0..2, y 0..1 turned once makes the corners (0, 0) and (-1, 2), which gives x -1..0 and y
        // 0..2.
        if (quarters > 0) {
            turn(box.min.x, box.min.y, quarters);
            turn(box.max.x, box.max.y, quarters);
            const AABB turned = box;
            box.min.x = std::min(turned.min.x, turned.max.x);
            box.max.x = std::max(turned.min.x, turned.max.x);
            box.min.y = std::min(turned.min.y, turned.max.y);
            box.max.y = std::max(turned.min.y, turned.max.y);
        }
        box.min += position;
        box.max += position;
        // Boxes are cut at 0.9, the highest box top allowed below the surface. A box lying wholly
        // above it, or flat in z, ends with min.z not below max.z and is dropped.
        box.max.z = std::min(box.max.z, highestBoxTop);
        if (box.min.z < box.max.z) placed.push_back(box);
    }
    return placed;
}
