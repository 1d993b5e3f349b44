// The live check: kelmar-check's reading and passes over the room an editor holds.
#include "LiveCheck.h"

#include "LevelCheck.h"
#include "LevelLint.h"
#include "PieceBoxes.h"
#include "Reachability.h"

#include <cctype>
#include <chrono>
#include <filesystem>
#include <map>

namespace {

const char* const schemaFolder = "data/schema";

// A file of its own in the temporary folder for the written room: two games checking at once
// differ in the clock's count.
std::filesystem::path scratchFile(const std::string& roomName) {
    std::error_code ignored;
    const auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
    return std::filesystem::temp_directory_path(ignored) /
           ("kelmar-live-check-" + std::to_string(tick) + "-" + roomName);
}

} // namespace

std::vector<LevelProblem> checkRoomLive(const Kelmar& game, const Kelmar::Room& room,
                                        const PieceTable& pieces) {
    std::string roomName;
    for (const auto& [name, slot] : game.roomsByName)
        if (slot == &room) roomName = name;
    Kelmar::TexturesByPath textures;
    Kelmar::DisplayablesByName displayables;
    game.levelTables(game.levelPath.c_str(), textures, displayables);

    std::vector<LevelProblem> all;
    auto add = [&](const std::vector<LevelProblem>& found) { addUnnamedProblems(all, found); };

    if (!roomName.empty()) {
        // The writer names the file it writes in the room's path while it runs and puts it back
        // before it returns; nothing else of the room or the game changes.
        Kelmar::Room& writable = const_cast<Kelmar::Room&>(room);
        Kelmar::RoomsByName& rooms = const_cast<Kelmar::RoomsByName&>(game.roomsByName);
        const std::filesystem::path scratch = scratchFile(roomName);
        LevelReport written;
        written.out = nullptr;
        std::string text;
        const bool wrote =
            writable.toJson(scratch.string().c_str(), &textures, &displayables, rooms, &written) &&
            readWholeFile(scratch.string(), text);
        std::error_code ignored;
        std::filesystem::remove(scratch, ignored);
        if (!wrote) {
            // The writer's problems name the scratch file; the author knows the room by its own.
            for (LevelProblem p : written.problems) {
                p.file = room.path;
                all.push_back(p);
            }
            return all;
        }
        std::vector<LevelProblem> strict;
        for (const LintProblem& p : lintLevel(game.levelPath, schemaFolder, {{roomName, text}}))
            if (p.problem.file == room.path || p.problem.file.rfind(schemaFolder, 0) == 0)
                strict.push_back(p.problem);
        add(strict);
    }
    if (&room == &game.rooms[0]) add(checkStart(game));
    add(checkReachability(room));
    add(checkPieceBoxes(room, pieces, displayables));
    return all;
}

bool memberTarget(const std::string& member, std::string& kind, int& index) {
    size_t at = member.rfind("room.", 0) == 0 ? 5 : 0;
    const size_t open = member.find('[', at);
    if (open == std::string::npos || open == at) return false;
    for (size_t i = at; i < open; ++i)
        if (!std::isalpha(static_cast<unsigned char>(member[i]))) return false;
    size_t close = open + 1;
    long value = 0;
    while (close < member.size() && std::isdigit(static_cast<unsigned char>(member[close])) &&
           value < 1000000)
        value = value * 10 + (member[close++] - '0');
    if (close == open + 1 || close >= member.size() || member[close] != ']') return false;
    kind = member.substr(at, open - at);
    index = static_cast<int>(value);
    return true;
}
