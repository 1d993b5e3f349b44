// Lists what the room writer leaves out of a room file it writes back.
#include "WriterLosses.h"

#include "JsonRead.h"

#include <set>

namespace {

using rapidjson::Value;

std::string indexed(const std::string& member, rapidjson::SizeType i) {
    return member + "[" + std::to_string(i) + "]";
}

void transformIdsOfGroup(const Value& group, std::set<std::string>& ids) {
    for (const Value& object : jsonArrayOrEmpty(group, "objects").GetArray())
        if (const char* id = jsonString(object, "transformId")) ids.insert(id);
    for (const Value& child : jsonArrayOrEmpty(group, "children").GetArray())
        transformIdsOfGroup(child, ids);
}

bool usesToggleCollider(const Value& node) {
    if (!node.IsObject()) return false;
    const char* func = jsonString(node, "func");
    if (func && std::string(func) == "toggleCollider") return true;
    for (const char* branch : {"ifTrue", "ifFalse"})
        if (const Value* next = jsonMember(node, branch); next && usesToggleCollider(*next)) return true;
    return false;
}

} // namespace

std::vector<LevelProblem> writerLosses(const std::string& file, const Value& R) {
    std::vector<LevelProblem> losses;
    auto lose = [&](const std::string& member, const std::string& message) {
        losses.push_back({file, member, message});
    };

    const Value& fixed = jsonArrayOrEmpty(R, "staticCollisionsSet");
    if (!fixed.Empty())
        lose("room.staticCollisionsSet",
             std::to_string(fixed.Size()) +
                 " static collider(s) not written: the written room has no water box, no walls and no "
                 "collision mesh, and its wall and floor objects generate no colliders");
    const Value& toggleable = jsonArrayOrEmpty(R, "toggleableCollisionsSet");
    bool toggles = false;
    for (const Value& tree : jsonArrayOrEmpty(R, "codeTrees").GetArray())
        if (const Value* code = jsonMember(tree, "code")) toggles = toggles || usesToggleCollider(*code);
    if (!toggleable.Empty())
        lose(
            "room.toggleableCollisionsSet",
            std::to_string(toggleable.Size()) + " toggleable colliders are not written" +
                (toggles
                     ? ": the written toggleCollider nodes name toggleableCollider0 ... which no collider has"
                     : ""));

    // Static objects keep a name only when an object group moves them or a collectible shows them.
    std::set<std::string> kept;
    for (const Value& mechanism : jsonArrayOrEmpty(R, "mechanisms").GetArray())
        for (const Value& group : jsonArrayOrEmpty(mechanism, "objectGroups").GetArray())
            transformIdsOfGroup(group, kept);
    for (const Value& collectible : jsonArrayOrEmpty(R, "collectibles").GetArray())
        if (const char* id = jsonString(collectible, "transformId")) kept.insert(id);
    const Value& objects = jsonArrayOrEmpty(R, "staticObjects");
    for (rapidjson::SizeType i = 0; i < objects.Size(); ++i)
        if (const char* id = jsonString(objects[i], "id"); id && !kept.count(id))
            lose(indexed("room.staticObjects", i) + ".id",
                 "\"" + std::string(id) +
                     "\" is not written (only moved objects and collectibles keep a name)");

    const Value& levers = jsonArrayOrEmpty(R, "levers");
    const Value& mechanisms = jsonArrayOrEmpty(R, "mechanisms");
    if (!levers.Empty())
        lose("room.levers",
             "each lever's mechanism is also written as a room mechanism (lever0mechanism ...), "
             "so the written room has " +
                 std::to_string(mechanisms.Size() + levers.Size()) + " mechanisms instead of " +
                 std::to_string(mechanisms.Size()));
    if (mechanisms.Size() > 10)
        lose("room.mechanisms", "more than 10 mechanisms are written in the order door0mechanism, "
                                "door1mechanism, door10mechanism ...: mechanismIndex values in code trees no "
                                "longer address the same mechanisms");
    const Value& paths = jsonArrayOrEmpty(R, "cameraPaths");
    for (rapidjson::SizeType i = 0; i < paths.Size(); ++i) {
        const Value& waypoints = jsonArrayOrEmpty(paths[i], "waypoints");
        if (waypoints.Size() <= 2) continue;
        for (const Value& w : waypoints.GetArray())
            if (jsonMember(w, "timeRatio")) {
                lose(indexed("room.cameraPaths", i) + ".waypoints",
                     "time ratios are not written: the written path's waypoints all read as 0");
                break;
            }
    }

    // Records renamed by the writer: names in notes or other tools stop matching.
    std::string renamed;
    for (const char* section : {"doors", "mechanisms", "cameraPaths", "codeTrees"})
        if (!jsonArrayOrEmpty(R, section).Empty())
            renamed += std::string(renamed.empty() ? "" : ", ") + section;
    if (!renamed.empty())
        lose("room", "the ids of " + renamed +
                         " are written as generated names (door0, door0mechanism, "
                         "camerapath0, trigger0code ...)");
    return losses;
}
