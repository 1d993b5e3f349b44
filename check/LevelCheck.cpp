// The level checker's whole run over a loaded level: the strict reading, the loader's report
// and the passes over the loaded rooms, merged so each member is said once.
#include "LevelCheck.h"

#include "LevelLint.h"
#include "PieceBoxes.h"
#include "Reachability.h"
#include "SharedFaces.h"

#include <filesystem>

namespace {

bool sameMember(const LevelProblem& a, const LevelProblem& b) {
    return a.file == b.file && a.member == b.member;
}

// The strict reading's problems first, then the loader's for members the strict reading did
// not name. Where both name a member the strict words win (they say what the file should hold),
// except for a missing member, where the loader says what it then leaves out.
std::vector<LevelProblem> mergedProblems(const std::vector<LintProblem>& strict, const LevelReport& game) {
    std::vector<LevelProblem> merged;
    for (const LintProblem& s : strict) {
        bool saidByGame = false;
        for (const LevelProblem& g : game.problems)
            saidByGame = saidByGame || sameMember(s.problem, g);
        if (!(s.gameSaysItBetter && saidByGame)) merged.push_back(s.problem);
    }
    for (const LevelProblem& g : game.problems) {
        bool said = false;
        for (const LintProblem& s : strict)
            said = said || (!s.gameSaysItBetter && sameMember(s.problem, g));
        // A file that is not JSON at all is said once, with its line and column.
        if (g.member == "(file)" && g.message.rfind("not valid JSON", 0) == 0)
            for (const LevelProblem& m : merged)
                said = said || sameMember(m, g);
        if (!said) merged.push_back(g);
    }
    return merged;
}

} // namespace

void addUnnamedProblems(std::vector<LevelProblem>& all, const std::vector<LevelProblem>& found) {
    for (const LevelProblem& p : found) {
        bool said = false;
        for (const LevelProblem& q : all)
            said = said || sameMember(p, q);
        if (!said) all.push_back(p);
    }
}

LevelCheck checkLevel(const Kelmar& game, const std::string& levelPath, const std::string& schemaFolder) {
    LevelCheck result;
    std::vector<LevelProblem>& all = result.problems;
    // The pieces' table is optional: a level without one gives its pieces no rule.
    LevelReport read = game.levelReport;
    read.out = nullptr;
    PieceTable pieces;
    const std::string piecesPath = pieceTablePath(levelPath);
    std::error_code ignored;
    if (std::filesystem::exists(piecesPath, ignored)) pieces = readPieceTable(piecesPath, read);
    all = mergedProblems(lintLevel(levelPath, schemaFolder), read);
    auto add = [&](const std::vector<LevelProblem>& found) { addUnnamedProblems(all, found); };
    add(checkStart(game));
    Kelmar::TexturesByPath textures;
    Kelmar::DisplayablesByName displayables;
    if (!pieces.pieces.empty()) game.levelTables(levelPath.c_str(), textures, displayables);
    for (const auto& [name, room] : game.roomsByName) {
        add(checkReachability(*room));
        add(checkPieceBoxes(*room, pieces, displayables));
        for (const LevelProblem& note : checkSharedFaces(*room))
            result.notes.push_back(note);
    }
    return result;
}
