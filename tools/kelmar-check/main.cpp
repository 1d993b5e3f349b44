// kelmar-check: reads a level strictly (JSON syntax, the schemas in data/schema, and what
// the schemas cannot say), loads it the way the game does, without a GPU, and lists every
// problem of its files (file, JSON member, what is wrong), placed building pieces without the
// solid boxes that pieces.json beside the level asks of them included.
//
//   kelmar-check [LEVEL]                          problems, one per line, and a summary
//   kelmar-check --json [LEVEL]                   one JSON object: counts per room and the problems
//   kelmar-check --write-room NAME OUTPUT [LEVEL] writes room NAME back with the room writer
//                                                 and lists what of its file the writer cannot
//                                                 keep (the written room loads as the same room)
//   --verbose (with the first or third form)      also prints the loaders' console lines, as
//                                                 the game does (room load times ...)
//
// LEVEL defaults to "data/Kelmar/level.json". The schemas come from data/schema: from the current
// folder's data/, or else the one the program finds (and names on standard error).
// Exit status: 0 when the level has no problem, 1 when it has any, 2 for a bad command line or
// no data folder.

#include "DataFolder.h"
#include "Diagnostics.h"
#include "JsonRead.h"
#include "Kelmar.h"
#include "LevelCheck.h"
#include "WriterLosses.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

namespace {

const char* const defaultLevel = "data/Kelmar/level.json";
const char* const schemaFolder = "data/schema";

int usage() {
    std::cerr << "usage: kelmar-check [--verbose] [--json] [LEVEL]\n"
                 "       kelmar-check [--verbose] --write-room NAME OUTPUT [LEVEL]\n"
                 "       (--verbose cannot go with --json)\n";
    return 2;
}

const char* meshSourceName(Kelmar::MeshSource source) {
    switch (source) {
    case Kelmar::MeshSource::cache:
        return "cache";
    case Kelmar::MeshSource::built:
        return "built";
    case Kelmar::MeshSource::none:
        break;
    }
    return "none";
}

std::string nameOfSlot(const Kelmar& game, const Kelmar::Room* room) {
    for (const auto& [name, slot] : game.roomsByName)
        if (slot == room) return name;
    return "";
}

void writeProblems(rapidjson::PrettyWriter<rapidjson::StringBuffer>& w,
                   const std::vector<LevelProblem>& list) {
    w.StartArray();
    for (const LevelProblem& p : list) {
        w.StartObject();
        w.Key("file");
        w.String(p.file.c_str());
        w.Key("member");
        w.String(p.member.c_str());
        w.Key("message");
        w.String(p.message.c_str());
        w.EndObject();
    }
    w.EndArray();
}

void printJson(const Kelmar& game, const std::string& level, const LevelCheck& found) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buffer);
    w.SetIndent(' ', 2);
    w.StartObject();
    w.Key("level");
    w.String(level.c_str());
    w.Key("textures");
    w.Uint(game.levelTextureCount);
    w.Key("displayables");
    w.Uint(game.levelDisplayableCount);
    w.Key("models");
    w.Uint(game.levelModelCount);
    w.Key("currentRoom");
    const std::string current = nameOfSlot(game, game.currentRoom);
    if (current.empty())
        w.Null();
    else
        w.String(current.c_str());

    w.Key("rooms");
    w.StartArray();
    for (unsigned slot = 0; slot < Kelmar::maxRooms; ++slot) {
        const Kelmar::Room& r = game.rooms[slot];
        const std::string name = nameOfSlot(game, &r);
        if (name.empty()) continue;
        w.StartObject();
        w.Key("name");
        w.String(name.c_str());
        w.Key("slot");
        w.Uint(slot);
        const std::pair<const char*, float> bounds[] = {
            {"left", r.left}, {"right", r.right}, {"bottom", r.bottom}, {"top", r.top}};
        for (const auto& [key, value] : bounds) {
            w.Key(key);
            w.Double(static_cast<double>(value));
        }
        w.Key("entryTransition");
        w.Bool(r.entryTransition);
        const std::pair<const char*, size_t> counts[] = {
            {"staticObjects", r.staticObjectCount},     {"doors", r.doorCount},
            {"mechanisms", r.mechanismCount},           {"levers", r.leverCount},
            {"collectibles", r.collectibleCount},       {"triggers", r.triggerCount},
            {"cameraPaths", r.cameraPaths.size()},      {"codeTreeNodes", r.codeTreeNodeCount},
            {"staticColliders", r.staticColliderCount}, {"toggleableColliders", r.toggleableColliderCount},
            {"meshTriangles", r.mesh.getFaceCount()},
        };
        for (const auto& [key, value] : counts) {
            w.Key(key);
            w.Uint64(value);
        }
        w.Key("meshSource");
        w.String(meshSourceName(r.meshSource));
        w.EndObject();
    }
    w.EndArray();

    w.Key("errors");
    writeProblems(w, found.problems);
    w.Key("notes");
    writeProblems(w, found.notes);
    w.EndObject();
    std::cout << buffer.GetString() << std::endl;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const auto verboseEnd = std::remove(args.begin(), args.end(), std::string("--verbose"));
    const bool verbose = verboseEnd != args.end();
    args.erase(verboseEnd, args.end());
    bool json = false;
    std::string writeRoom, writeOutput;
    if (!args.empty() && args[0] == "--json") {
        json = true;
        args.erase(args.begin());
    } else if (!args.empty() && args[0] == "--write-room") {
        if (args.size() < 3) return usage();
        writeRoom = args[1];
        writeOutput = args[2];
        args.erase(args.begin(), args.begin() + 3);
    }
    if (args.size() > 1 || (!args.empty() && args[0].rfind("--", 0) == 0) || (json && verbose))
        return usage();
    // A level named from here stays that level when the schemas' data folder is found elsewhere.
    std::error_code ignored;
    const std::filesystem::path started = std::filesystem::current_path(ignored);
    if (const std::string missing = enterDataFolder(argv[0]); !missing.empty()) {
        std::cerr << missing << std::endl;
        return 2;
    }
    std::string level = args.empty() ? defaultLevel : args[0];
    if (std::filesystem::current_path(ignored) != started) {
        if (!args.empty()) level = (started / level).lexically_normal().string();
        if (!writeOutput.empty()) writeOutput = (started / writeOutput).lexically_normal().string();
    }

    auto game = std::make_unique<Kelmar>();
    // Problems are listed once, at the end, on standard output (or in the JSON object), so the
    // loaders' own lines stay off unless asked for: standard output carries the tool's answer.
    game->levelReport.out = nullptr;
    setDiagnosticsEnabled(verbose);
    game->loadLevel(level.c_str());

    std::vector<LevelProblem> losses;
    bool written = false;
    if (!writeRoom.empty()) {
        auto room = game->roomsByName.find(writeRoom);
        if (room == game->roomsByName.end()) {
            game->levelReport.add(level, "level.rooms", "no room named \"" + writeRoom + "\" to write");
        } else {
            Kelmar::TexturesByPath textures;
            Kelmar::DisplayablesByName displayables;
            game->levelTables(level.c_str(), textures, displayables);
            written = room->second->toJson(writeOutput.c_str(), &textures, &displayables, game->roomsByName,
                                           &game->levelReport);
            if (written) {
                std::string content;
                rapidjson::Document source;
                const bool parsed =
                    readWholeFile(room->second->path, content) && parseJson(source, content).empty();
                if (parsed) losses = writerLosses(room->second->path, source);
            }
        }
    }

    const LevelCheck found = checkLevel(*game, level, schemaFolder);
    const size_t problems = found.problems.size();
    if (json) {
        printJson(*game, level, found);
    } else {
        for (const LevelProblem& p : found.problems)
            std::cout << LevelReport::format(p) << "\n";
        for (const LevelProblem& p : found.notes)
            std::cout << LevelReport::format(p) << "\n";
        for (const LevelProblem& p : losses)
            std::cout << LevelReport::format(p) << "\n";
        std::cout << "kelmar-check: " << level << ": " << game->roomsByName.size() << " rooms, "
                  << (problems ? std::to_string(problems) + (problems == 1 ? " problem" : " problems")
                               : std::string("no problems"))
                  << (found.notes.empty() ? ""
                                          : " (" + std::to_string(found.notes.size()) +
                                                (found.notes.size() == 1 ? " note)" : " notes)"));
        if (written)
            std::cout << "; room " << writeRoom << " written to " << writeOutput
                      << (losses.empty() ? ""
                                         : ", without the " + std::to_string(losses.size()) +
                                               " parts listed above (the room holds no record of them)");
        std::cout << std::endl;
    }
    return problems ? 1 : 0;
}
