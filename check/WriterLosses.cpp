// Lists what the room writer cannot keep of a room file it writes back.
#include "WriterLosses.h"

#include "JsonRead.h"

#include <set>

namespace {

using rapidjson::Value;

// indexed("room.codeTrees", 3) gives "room.codeTrees[3]".
std::string indexed(const std::string& member, rapidjson::SizeType i) {
    return member + "[" + std::to_string(i) + "]";
}

} // namespace

std::vector<LevelProblem> writerLosses(const std::string& file, const Value& document) {
    std::vector<LevelProblem> losses;
    auto lose = [&](const std::string& member, const std::string& message) {
        losses.push_back({file, member, message});
    };

    // "$schema" is looked for only at the top level of the document.
    if (jsonMember(document, "$schema")) lose("$schema", "not written (the game does not read it)");
    const Value* room = jsonMember(document, "room");
    // Without a "room" member, "$schema" is the only loss that can be listed.
    if (!room) return losses;
    const Value& R = *room;

    // Both collider lists are checked the same way, with the section name taken into the member
    // path.
    for (const char* section : {"staticCollisionsSet", "toggleableCollisionsSet"}) {
        const Value& colliders = jsonArrayOrEmpty(R, section);
        for (rapidjson::SizeType i = 0; i < colliders.Size(); ++i) {
            const char* type = jsonString(colliders[i], "type");
            // A collider whose jsonString gives no "type" string counts as not "AABB" too: a
            // "sphere" at staticCollisionsSet[1] gives member "room.staticCollisionsSet[1].type".
            if (!type || std::string(type) != "AABB")
                lose(indexed(std::string("room.") + section, i) + ".type",
                     "written as \"AABB\" with the unit box the game used for this shape");
        }
    }

    // The room holds the trees its records run, not the file's list.
    std::set<std::string> named;
    // Tree ids are gathered from three places: a lever's own codeTreeId, the codeTreeId inside a
    // collectible's "trigger" object, and a trigger's codeTreeId.
    for (const Value& lever : jsonArrayOrEmpty(R, "levers").GetArray())
        if (const char* id = jsonString(lever, "codeTreeId")) named.insert(id);
    for (const Value& collectible : jsonArrayOrEmpty(R, "collectibles").GetArray())
        if (const Value* trigger = jsonMember(collectible, "trigger"))
            if (const char* id = jsonString(*trigger, "codeTreeId")) named.insert(id);
    for (const Value& trigger : jsonArrayOrEmpty(R, "triggers").GetArray())
        if (const char* id = jsonString(trigger, "codeTreeId")) named.insert(id);
    const Value& trees = jsonArrayOrEmpty(R, "codeTrees");
    for (rapidjson::SizeType i = 0; i < trees.Size(); ++i) {
        // A tree with no id string is always lost, since nothing can name it; a named id keeps
        // every tree that carries it.
        const char* id = jsonString(trees[i], "id");
        if (!id || !named.count(id))
            lose(indexed("room.codeTrees", i),
                 "not written: no lever, collectible or trigger names this tree, so the room holds no copy "
                 "of it");
    }
    return losses;
}
