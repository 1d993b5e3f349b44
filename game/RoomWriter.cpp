// Kelmar::Room::toJson and its parts: writes a loaded room back as a room file that loads as the
// same room, one section per step in the order the room reference lists them, after making sure
// every number in it can be written as JSON.
//
// Records keep the ids their file gave them; records made in memory get generated ones
// (door0, mechanism2, transform0, key0, lever0code ...) that no kept id of the room uses. A
// lever's mechanism is written as the room mechanism it was copied from, and a tree shared by
// several records is written once, as long as the copies in memory are still alike.
#include "Kelmar.h"

#include "AtomicFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace {

using Room = Kelmar::Room;

// Every float goes through floatToJson; firstNonFinite has already ruled out infinity and NaN
// before anything is written.
void writeFloat(JsonWriter& writer, const char* key, float value) {
    writer.Key(key);
    floatToJson(writer, value);
}

void writeVector(JsonWriter& writer, const char* key, const vec3f& v) {
    writer.Key(key);
    vector3dToJson(writer, v);
}

// No w is written: orientationFrom rebuilds it as 1 and applies asUnary when the file is loaded.
void writeRotation(JsonWriter& writer, const Quaternion& q) {
    writeFloat(writer, "ox", q.x);
    writeFloat(writer, "oy", q.y);
    writeFloat(writer, "oz", q.z);
}

void writeString(JsonWriter& writer, const char* key, const std::string& value) {
    writer.Key(key);
    // The length is taken from the std::string and not found by searching for the terminator.
    writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

// Finds p by address in a fixed table; when p is &doors[3] it returns 3, and it returns -1 when p
// is outside the table.
template <class T, size_t N> int indexIn(const T (&table)[N], const void* p) {
    for (size_t i = 0; i < N; ++i)
        if (&table[i] == p) return static_cast<int>(i);
    return -1;
}

// Only the flags of live toggleable colliders are searched; an address past
// toggleableColliderCount gives -1.
int indexInFlags(const Room& room, const void* p) {
    for (uint32_t i = 0; i < room.toggleableColliderCount; ++i)
        if (&room.toggleableActive[i] == p) return static_cast<int>(i);
    return -1;
}

// A path's index is its position in cameraPaths, which is the position the loader registered it
// under.
int indexInPaths(const Room& room, const void* p) {
    for (size_t i = 0; i < room.cameraPaths.size(); ++i)
        if (&room.cameraPaths[i] == p) return static_cast<int>(i);
    return -1;
}

// ---- names ---------------------------------------------------------------------------------

// The ids the room's records kept from their file, in the one namespace the loader registers
// them in (static objects, doors, mechanisms, camera paths, toggleable colliders).
std::set<std::string> keptIds(const Room& room) {
    // Empty ids are skipped, so left-out records and records made in memory take no name here.
    std::set<std::string> ids;
    auto keep = [&ids](const std::string& id) {
        if (!id.empty()) ids.insert(id);
    };
    for (uint32_t i = 0; i < room.staticObjectCount; ++i)
        keep(room.staticObjects[i].id);
    for (uint32_t i = 0; i < room.doorCount; ++i)
        keep(room.doors[i].id);
    for (uint32_t i = 0; i < room.mechanismCount; ++i)
        keep(room.mechanisms[i].id);
    for (const Kelmar::CameraPath& path : room.cameraPaths)
        keep(path.id);
    for (const std::string& id : room.toggleableIds)
        keep(id);
    return ids;
}

// base, else base-2, base-3 ...: the first that no name in taken uses. Checked against the
// room's kept ids only, a generated name is the same whichever room is being written, so a
// tree of another room names the same collider.
std::string freeName(const std::set<std::string>& taken, const std::string& base) {
    // For the base door0, with door0 and door0-2 taken, this returns door0-3; the search always
    // ends, because taken is finite.
    if (!taken.count(base)) return base;
    for (unsigned n = 2;; ++n)
        if (const std::string name = base + "-" + std::to_string(n); !taken.count(name)) return name;
}

std::string keptOr(const std::string& id, const std::set<std::string>& taken, const std::string& base) {
    // A kept id is returned as it is, even when another record of the room also uses it.
    return id.empty() ? freeName(taken, base) : id;
}

// The id a toggleable collider is written under in its room.
std::string colliderName(const Room& room, const std::set<std::string>& kept, uint32_t i) {
    // toggleableIds may be shorter than the collider count. Colliders past its end get
    // toggleableCollider<i>, such as toggleableCollider2, or a -n form of it when that name is
    // taken.
    return keptOr(i < room.toggleableIds.size() ? room.toggleableIds[i] : std::string(), kept,
                  "toggleableCollider" + std::to_string(i));
}

// ---- records that must stay alike to be written once -----------------------------------------

bool same(const vec3f& a, const vec3f& b) {
    // The comparison is exact: 0 and -0 are alike, and a NaN is never alike, not even with itself.
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
bool same(const Quaternion& a, const Quaternion& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
bool same(float a, float b) {
    return a == b;
}

template <class T> bool sameAll(const std::vector<T>& a, const std::vector<T>& b) {
    // The sizes are compared first, so std::equal never reads past the end of b.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const T& x, const T& y) { return same(x, y); });
}

bool sameGroup(const Kelmar::ObjectGroup& a, const Kelmar::ObjectGroup& b) {
    // Transforms are compared as pointers, so two groups that move different objects with
    // identical frames still differ; children are compared in order.
    if (a.transforms != b.transforms || !sameAll(a.anchors, b.anchors) ||
        !sameAll(a.relativeOrientations, b.relativeOrientations) ||
        !sameAll(a.framePositions, b.framePositions) || !sameAll(a.frameOrientations, b.frameOrientations) ||
        !sameAll(a.frameTimeRatios, b.frameTimeRatios) || a.children.size() != b.children.size())
        return false;
    for (size_t c = 0; c < a.children.size(); ++c)
        if (!sameGroup(*a.children[c], *b.children[c])) return false;
    return true;
}

// What a definition in the file gives a mechanism (its resting end aside).
bool sameDefinition(const Kelmar::Mechanism& a, const Kelmar::Mechanism& b) {
    // End, id and the moving state are left out, so a lever's mechanism and the room mechanism it
    // was copied from can rest at different ends and still share one definition.
    if (!same(a.position, b.position) || !same(a.orientation, b.orientation) || a.duration != b.duration ||
        a.objectGroups.size() != b.objectGroups.size())
        return false;
    for (size_t g = 0; g < a.objectGroups.size(); ++g)
        if (!sameGroup(a.objectGroups[g], b.objectGroups[g])) return false;
    return true;
}

bool sameTree(const Kelmar::CodeTree* a, const Kelmar::CodeTree* b) {
    // Two null subtrees are alike, but a null and a non-null one are not; data is compared with
    // ==.
    if (!a || !b) return a == b;
    return a->func == b->func && a->data == b->data && sameTree(a->ifTrue, b->ifTrue) &&
           sameTree(a->ifFalse, b->ifFalse);
}

} // namespace

void Kelmar::Room::collectTransformsInObjectGroup(ObjectGroup* group,
                                                  std::map<Transform*, std::string>& names) {
    // Each new transform is numbered by the map's size before it is added, so the first one is
    // transform0. A transform already in names keeps its name, and a group's transforms come
    // before its children's.
    for (Transform* transform : group->transforms)
        if (names.find(transform) == names.end())
            names[transform] = "transform" + std::to_string(names.size());
    for (ObjectGroup* child : group->children)
        collectTransformsInObjectGroup(child, names);
}

void Kelmar::Room::collectDynamicTransforms(std::map<Transform*, std::string>& names) {
    // Lever mechanisms are walked first, so an object moved by both a lever and a room mechanism
    // takes its number from the lever walk.
    for (uint32_t k = 0; k < leverCount; ++k)
        for (ObjectGroup& group : levers[k].mechanism.objectGroups)
            collectTransformsInObjectGroup(&group, names);
    for (uint32_t k = 0; k < mechanismCount; ++k)
        for (ObjectGroup& group : mechanisms[k].objectGroups)
            collectTransformsInObjectGroup(&group, names);
}

void Kelmar::Room::objectGroupToJson(JsonWriter& writer, ObjectGroup& group,
                                     std::map<Transform*, std::string>& names) {
    writer.StartObject();
    writer.Key("objects");
    writer.StartArray();
    for (size_t j = 0; j < group.transforms.size(); ++j) {
        writer.StartObject();
        auto name = names.find(group.transforms[j]);
        // An object with no written name gets no transformId member.
        if (name != names.end()) writeString(writer, "transformId", name->second);
        // When anchors or orientations are shorter than transforms, default values are written in
        // place of reading past their end.
        writeVector(writer, "anchor", j < group.anchors.size() ? group.anchors[j] : vec3f());
        writer.Key("relativeOrientation");
        writer.StartObject();
        writeRotation(writer,
                      j < group.relativeOrientations.size() ? group.relativeOrientations[j] : Quaternion());
        writer.EndObject();
        writer.EndObject();
    }
    writer.EndArray();
    writer.Key("frames");
    writer.StartArray();
    // The frame count comes from framePositions; missing orientations and time ratios are written
    // as defaults.
    for (size_t f = 0; f < group.framePositions.size(); ++f) {
        writer.StartObject();
        writeFloat(writer, "x", group.framePositions[f].x);
        writeFloat(writer, "y", group.framePositions[f].y);
        writeFloat(writer, "z", group.framePositions[f].z);
        writeRotation(writer, f < group.frameOrientations.size() ? group.frameOrientations[f] : Quaternion());
        writeFloat(writer, "timeRatio", f < group.frameTimeRatios.size() ? group.frameTimeRatios[f] : 0.0f);
        writer.EndObject();
    }
    writer.EndArray();
    if (!group.children.empty()) {
        writer.Key("children");
        writer.StartArray();
        for (ObjectGroup* child : group.children)
            objectGroupToJson(writer, *child, names);
        writer.EndArray();
    }
    writer.EndObject();
}

void Kelmar::Room::codeTreeParamsToJson(JsonWriter& writer, CodeTree* node, RoomsByName& roomsByName) {
    const std::string func = codeTreeFuncToString(node->func);
    const bool mechanism = func == "launchToggleMechanism" || func == "toggleMechanism";
    const bool door = func == "toggleDoor";
    const bool collider = func == "toggleCollider";
    const bool cameraPath = func == "launchCameraPath" || func == "playCameraPath";
    // Only these four node kinds carry parameters; any other kind, and any node without data,
    // writes no params.
    if (!node->data || !(mechanism || door || collider || cameraPath)) return;

    // The record's index in this room, failing that in the first room of the level that holds it.
    auto locate = [&](Room& room) {
        // Each kind is searched in its own table, so a door index and a mechanism index count
        // separately.
        if (mechanism) return indexIn(room.mechanisms, node->data);
        if (door) return indexIn(room.doors, node->data);
        if (collider) return indexInFlags(room, node->data);
        return indexInPaths(room, node->data);
    };
    const Room* holder = this;
    std::string holderName;
    int index = locate(*this);
    // Camera paths and launchToggleMechanism are looked for only in this room. Doors,
    // toggleMechanism and colliders fall back to the first room, in roomsByName's order, that
    // holds the address.
    if (index < 0 && !cameraPath && func != "launchToggleMechanism")
        for (auto& [name, room] : roomsByName)
            if ((index = locate(*room)) >= 0) {
                holder = room;
                holderName = name;
                break;
            }
    // A node whose record is in no room gets no params and one problem, and the rest of its tree
    // is still written.
    if (index < 0) {
        problem("codeTrees",
                "a " + func + " node points at no record of the level; its parameters are not written");
        return;
    }

    writer.Key("params");
    writer.StartObject();
    // The room member appears only for a record of another room, and it names that room by its key
    // in roomsByName.
    if (holder != this) writeString(writer, "room", holderName);
    if (mechanism) {
        writer.Key("mechanismIndex");
        writer.Int(index);
    } else if (door) {
        writer.Key("doorIndex");
        writer.Int(index);
    } else if (collider) {
        // The collider is written by name, worked out from the holder's own kept ids, so it
        // matches the id writeToggleableColliders gives that collider when the holder room is
        // written.
        writeString(writer, "colliderId",
                    colliderName(*holder, keptIds(*holder), static_cast<uint32_t>(index)));
    } else {
        writer.Key("camerapathIndex");
        writer.Int(index);
    }
    writer.EndObject();
}

void Kelmar::Room::codeTreeToJson(JsonWriter& writer, CodeTree* node, RoomsByName& roomsByName) {
    // Nodes are written depth first, ifTrue before ifFalse, and each branch only when it is
    // present.
    writer.StartObject();
    writer.Key("func");
    writer.String(codeTreeFuncToString(node->func));
    codeTreeParamsToJson(writer, node, roomsByName);
    if (node->ifTrue) {
        writer.Key("ifTrue");
        codeTreeToJson(writer, node->ifTrue, roomsByName);
    }
    if (node->ifFalse) {
        writer.Key("ifFalse");
        codeTreeToJson(writer, node->ifFalse, roomsByName);
    }
    writer.EndObject();
}

namespace {

// A mechanism definition the file needs beyond the room's own: a lever's that matches none.
struct ExtraDefinition {
    std::string id;
    // Points at the lever's own mechanism inside room.levers; it is written with end false.
    Kelmar::Mechanism* mechanism;
};

// A tree written under an id; the records that name it hold copies alike to this one.
struct NamedTree {
    std::string id;
    // The first root written under this id; later copies that are alike are not stored.
    Kelmar::CodeTree* root;
};

// What the steps of one write share: the writer and the names every record is written under.
struct RoomWrite {
    Room& room;
    JsonWriter& writer;
    Kelmar::RoomsByName& roomsByName;
    // The reverse of the level's tables, filled by nameObjects: texture to path, and displayable
    // to name.
    std::map<const Texture*, std::string> texturePaths{};
    std::map<const ObjectApp*, std::string> displayableNames{};
    // The ids the records kept from their file.
    std::set<std::string> kept{};
    // The written id of every named static object, by transform (what object groups hold).
    std::map<Transform*, std::string> objectNames{};
    // Indexed like room.mechanisms, so mechanismIds[k] is the id of mechanism k.
    std::vector<std::string> mechanismIds{};
    // One id per lever, either a room mechanism's id or an extra definition's id.
    std::vector<std::string> leverMechanismIds{};
    std::vector<ExtraDefinition> extraDefinitions{};
    // Each lever's, collectible's and trigger's tree id, and the trees in the order written.
    std::map<const void*, std::string> treeIds{};
    std::vector<NamedTree> trees{};
};

// ---- numbers JSON cannot hold --------------------------------------------------------------

// The first member (as the written file would name it) holding infinity or NaN, or empty. JSON
// has no such numbers: writing one would leave a member without a value.
class NonFinite {
public:
    // Stays empty until the first non-finite value is found; later ones do not replace it.
    std::string member;

    void number(const std::string& at, float v) {
        if (member.empty() && !std::isfinite(v)) member = at;
    }
    void vector(const std::string& at, const vec3f& v) {
        number(at + ".x", v.x);
        number(at + ".y", v.y);
        number(at + ".z", v.z);
    }
    // Only x, y and z are checked, because those are the parts writeRotation writes.
    void rotation(const std::string& at, const Quaternion& q) {
        number(at + ".ox", q.x);
        number(at + ".oy", q.y);
        number(at + ".oz", q.z);
    }
    void box(const std::string& at, const AABB& b) {
        vector(at + ".start", b.min);
        vector(at + ".end", b.max);
    }
    void group(const std::string& at, const Kelmar::ObjectGroup& g) {
        // The paths follow the keys objectGroupToJson writes, for example
        // room.mechanisms[0].objectGroups[1].frames[2].timeRatio.
        for (size_t j = 0; j < g.anchors.size(); ++j)
            vector(at + ".objects[" + std::to_string(j) + "].anchor", g.anchors[j]);
        for (size_t j = 0; j < g.relativeOrientations.size(); ++j)
            rotation(at + ".objects[" + std::to_string(j) + "].relativeOrientation",
                     g.relativeOrientations[j]);
        for (size_t f = 0; f < g.framePositions.size(); ++f) {
            const std::string frame = at + ".frames[" + std::to_string(f) + "]";
            number(frame + ".x", g.framePositions[f].x);
            number(frame + ".y", g.framePositions[f].y);
            number(frame + ".z", g.framePositions[f].z);
            // Orientations and time ratios are checked only where they exist.
            if (f < g.frameOrientations.size()) rotation(frame, g.frameOrientations[f]);
            if (f < g.frameTimeRatios.size()) number(frame + ".timeRatio", g.frameTimeRatios[f]);
        }
        for (size_t c = 0; c < g.children.size(); ++c)
            group(at + ".children[" + std::to_string(c) + "]", *g.children[c]);
    }
    void mechanism(const std::string& at, const Kelmar::Mechanism& m) {
        // Position and orientation use the mechanism's own path, as its x, y, z, ox, oy and oz
        // members.
        vector(at, m.position);
        rotation(at, m.orientation);
        number(at + ".duration", m.duration);
        for (size_t g = 0; g < m.objectGroups.size(); ++g)
            group(at + ".objectGroups[" + std::to_string(g) + "]", m.objectGroups[g]);
    }
    void collider(const std::string& at, const Kelmar::Collider& c) { box(at + ".attributes.AABB", c.aabb); }
};

// Walks the room in the file's section order, so the member reported is the first one the written
// file would hold.
std::string firstNonFinite(Room& room) {
    NonFinite check;
    auto at = [](const char* section, size_t i) {
        return std::string("room.") + section + "[" + std::to_string(i) + "]";
    };
    check.number("room.left", room.left);
    check.number("room.right", room.right);
    check.number("room.bottom", room.bottom);
    check.number("room.top", room.top);
    for (uint32_t i = 0; i < room.staticObjectCount; ++i) {
        check.vector(at("staticObjects", i), room.staticObjects[i].position());
        check.rotation(at("staticObjects", i), room.staticObjects[i].orientation());
    }
    for (uint32_t k = 0; k < room.doorCount; ++k) {
        check.box(at("doors", k) + ".roomChangeAABB", room.doors[k].roomChangeAABB);
        check.vector(at("doors", k) + ".playerPosition", room.doors[k].playerPosition);
    }
    for (uint32_t k = 0; k < room.mechanismCount; ++k)
        check.mechanism(at("mechanisms", k), room.mechanisms[k]);
    for (size_t k = 0; k < room.cameraPaths.size(); ++k) {
        check.number(at("cameraPaths", k) + ".duration", room.cameraPaths[k].duration);
        for (size_t w = 0; w < room.cameraPaths[k].waypoints.size(); ++w) {
            const std::string waypoint = at("cameraPaths", k) + ".waypoints[" + std::to_string(w) + "]";
            check.vector(waypoint + ".eye", room.cameraPaths[k].waypoints[w].eye);
            check.vector(waypoint + ".target", room.cameraPaths[k].waypoints[w].target);
            check.number(waypoint + ".timeRatio", room.cameraPaths[k].waypoints[w].timeRatio);
        }
    }
    // Only the listed static colliders are checked, because writeStaticColliders writes no others.
    for (uint32_t k = 0; k < room.listedColliderCount && k < room.staticColliderCount; ++k)
        check.collider(at("staticCollisionsSet", k), room.staticColliders[k]);
    for (uint32_t k = 0; k < room.toggleableColliderCount; ++k)
        check.collider(at("toggleableCollisionsSet", k), room.toggleableColliders[k]);
    for (uint32_t k = 0; k < room.leverCount; ++k) {
        check.box(at("levers", k) + ".interactionAABB", room.levers[k].interactionAABB);
        // The lever's mechanism has no place of its own in the file; the label tells which lever
        // it came from.
        check.mechanism(at("levers", k) + " (its mechanism)", room.levers[k].mechanism);
    }
    for (uint32_t k = 0; k < room.collectibleCount; ++k) {
        check.box(at("collectibles", k) + ".trigger.AABB", room.collectibles[k].trigger.aabb);
        check.vector(at("collectibles", k) + ".trigger.position", room.collectibles[k].trigger.position);
    }
    for (uint32_t k = 0; k < room.triggerCount; ++k) {
        check.vector(at("triggers", k) + ".position", room.triggers[k].position);
        check.box(at("triggers", k) + ".AABB", room.triggers[k].aabb);
    }
    return check.member;
}

// ---- naming, before anything is written ------------------------------------------------------

// Static objects keep their ids; one that an object group moves or a collectible shows and has
// none is named after the first group walked (transform0 ...) or the collectible (key0 ...).
void nameObjects(RoomWrite& w, Kelmar::TexturesByPath* texturesByPath,
                 Kelmar::DisplayablesByName* displayablesByName) {
    // When two keys map to the same texture or displayable, emplace keeps the first one in the
    // table's iteration order.
    if (texturesByPath)
        for (auto& [p, texture] : *texturesByPath)
            w.texturePaths.emplace(texture, p);
    if (displayablesByName)
        for (auto& [name, displayable] : *displayablesByName)
            w.displayableNames.emplace(displayable, name);
    // kept is filled here and read by nameMechanisms, so nameObjects must run first.
    w.kept = keptIds(w.room);
    std::map<Transform*, std::string> moved;
    // Walks the groups of every lever and room mechanism once, to number the objects they move.
    w.room.collectDynamicTransforms(moved);
    for (uint32_t i = 0; i < w.room.staticObjectCount; ++i) {
        Kelmar::KelmarDisplayable& object = w.room.staticObjects[i];
        if (!object.id.empty()) {
            w.objectNames[&object.transform] = object.id;
            continue;
        }
        // A moved object takes its group-walk name checked against the kept ids, so transform0
        // becomes transform0-2 when a kept id is transform0.
        if (auto found = moved.find(&object.transform); found != moved.end()) {
            w.objectNames[&object.transform] = freeName(w.kept, found->second);
            continue;
        }
        // An object shown by a collectible is named key<k> after the first collectible that shows
        // it. Objects that are neither named, moved nor shown get no entry and are written without
        // an id.
        for (uint32_t k = 0; k < w.room.collectibleCount; ++k)
            if (w.room.collectibles[k].displayable == &object) {
                w.objectNames[&object.transform] = freeName(w.kept, "key" + std::to_string(k));
                break;
            }
    }
}

// Room mechanisms in table order (code trees count them), then the definitions of levers whose
// mechanism no longer matches the one they were copied from.
void nameMechanisms(RoomWrite& w) {
    Room& room = w.room;
    for (uint32_t k = 0; k < room.mechanismCount; ++k)
        w.mechanismIds.push_back(keptOr(room.mechanisms[k].id, w.kept, "mechanism" + std::to_string(k)));
    for (uint32_t k = 0; k < room.leverCount; ++k) {
        Kelmar::Mechanism& lever = room.levers[k].mechanism;
        // Searches the ids just made for the room mechanisms; keptOr never returns an empty id, so
        // an empty lever id never finds one here.
        const auto named = std::find(w.mechanismIds.begin(), w.mechanismIds.end(), lever.id);
        std::string id;
        if (!lever.id.empty() && named != w.mechanismIds.end()) {
            // A lever whose mechanism still matches the room mechanism it was copied from shares
            // that definition; one that no longer matches keeps id empty and gets its own
            // definition.
            if (sameDefinition(lever, room.mechanisms[named - w.mechanismIds.begin()])) id = lever.id;
        } else if (!lever.id.empty() && lever.objectGroups.empty() && lever.duration == 0) {
            // Read from a name no mechanism has: written the same way, it moves nothing again.
            id = lever.id;
        }
        // Before a new definition is made, the lever reuses an earlier extra definition it still
        // matches, so two alike levers share one.
        for (const ExtraDefinition& extra : w.extraDefinitions)
            if (id.empty() && sameDefinition(lever, *extra.mechanism)) id = extra.id;
        if (id.empty()) {
            // Earlier extra ids are added to taken, so a new name cannot clash with them or with
            // the kept ids.
            std::set<std::string> taken = w.kept;
            for (const ExtraDefinition& extra : w.extraDefinitions)
                taken.insert(extra.id);
            id = freeName(taken, "lever" + std::to_string(k) + "mechanism");
            // The definition points at the lever's own mechanism; writeMechanisms writes it after
            // the room's mechanisms.
            w.extraDefinitions.push_back({id, &lever});
        }
        // Pushed once for every lever, so leverMechanismIds[k] lines up with levers[k].
        w.leverMechanismIds.push_back(id);
    }
}

// Levers, collectibles and triggers keep the tree id they were built from; copies of one tree
// that are no longer alike, and trees made in memory, get a generated id.
void nameTrees(RoomWrite& w) {
    Room& room = w.room;
    // Every id a tree was built from counts as taken, so a generated name never reuses one.
    std::set<std::string> taken;
    for (const auto& [root, id] : room.codeTreeIds)
        taken.insert(id);
    auto name = [&](Kelmar::CodeTree* root, const void* record, const std::string& base) {
        std::string id;
        // There is no break, so when several entries hold this root, the last one wins.
        if (root)
            for (const auto& [built, builtId] : room.codeTreeIds)
                if (built == root) id = builtId;
        // If a tree already written under this id is no longer alike, this record drops the id and
        // gets a generated one.
        if (!id.empty())
            for (const NamedTree& tree : w.trees)
                if (tree.id == id && !sameTree(tree.root, root)) id.clear();
        bool written = false;
        // written is true when an alike tree already holds the id, so that tree is not added a
        // second time.
        for (const NamedTree& tree : w.trees)
            written = written || (tree.id == id && !id.empty());
        if (id.empty()) {
            // For example lever0code, or lever0code-2 when that is taken; the new id goes into
            // taken so no later record can get it.
            id = freeName(taken, base);
            taken.insert(id);
        }
        if (root && !written) w.trees.push_back({id, root});
        // Every lever, collectible and trigger gets an entry here, so the writers' treeIds lookups
        // find one.
        w.treeIds[record] = id;
    };
    for (uint32_t k = 0; k < room.leverCount; ++k)
        name(room.levers[k].codeTree, &room.levers[k], "lever" + std::to_string(k) + "code");
    for (uint32_t k = 0; k < room.collectibleCount; ++k)
        name(room.collectibles[k].trigger.codeTree, &room.collectibles[k],
             "collectible" + std::to_string(k) + "code");
    for (uint32_t k = 0; k < room.triggerCount; ++k)
        name(room.triggers[k].codeTree, &room.triggers[k], "trigger" + std::to_string(k) + "code");
}

// ---- the steps, in the order of the file ------------------------------------------------------

void writeBounds(RoomWrite& w) {
    writeFloat(w.writer, "left", w.room.left);
    writeFloat(w.writer, "right", w.room.right);
    writeFloat(w.writer, "bottom", w.room.bottom);
    writeFloat(w.writer, "top", w.room.top);
    w.writer.Key("entryTransition");
    w.writer.Bool(w.room.entryTransition);
}

void writeStaticObjects(RoomWrite& w) {
    JsonWriter& writer = w.writer;
    writer.Key("staticObjects");
    // Unlike the other sections, staticObjects is always written, even when it is empty.
    writer.StartArray();
    for (uint32_t i = 0; i < w.room.staticObjectCount; ++i) {
        Kelmar::KelmarDisplayable& object = w.room.staticObjects[i];
        auto model = w.displayableNames.find(object.model);
        auto texture = w.texturePaths.find(object.texture);
        // An object whose model or texture is missing from the reverse tables is skipped with a
        // problem, so the file then holds fewer static objects than the room.
        if (model == w.displayableNames.end() || texture == w.texturePaths.end()) {
            w.room.problem(
                "room.staticObjects[" + std::to_string(i) + "]",
                "its displayable or texture is not in the level's tables; the object is not written");
            continue;
        }
        writer.StartObject();
        // Only objects named by nameObjects get an id.
        if (auto name = w.objectNames.find(&object.transform); name != w.objectNames.end())
            writeString(writer, "id", name->second);
        writeFloat(writer, "x", object.position().x);
        writeFloat(writer, "y", object.position().y);
        writeFloat(writer, "z", object.position().z);
        // A rotation the file gave stays written even when it is none: it keeps a wall or floor
        // object from generating a collider.
        const Quaternion& q = object.orientation();
        if (q.x != 0 || q.y != 0 || q.z != 0 || object.orientationGiven) writeRotation(writer, q);
        writeString(writer, "model", model->second);
        writeString(writer, "texture", texture->second);
        writer.EndObject();
    }
    writer.EndArray();
}

void writeDoors(RoomWrite& w) {
    // Empty sections are left out of the file; the loader returns early on a missing list and
    // reads no records.
    if (w.room.doorCount == 0) return;
    JsonWriter& writer = w.writer;
    writer.Key("doors");
    writer.StartArray();
    for (uint32_t k = 0; k < w.room.doorCount; ++k) {
        Kelmar::Door& door = w.room.doors[k];
        writer.StartObject();
        // A door left out at load has no id, so it gets door<k> here, such as door1 for the second
        // door.
        writeString(writer, "id", keptOr(door.id, w.kept, "door" + std::to_string(k)));
        writer.Key("open");
        writer.Bool(door.open);
        aabbToJson(writer, door.roomChangeAABB, "roomChangeAABB");
        // A door with no destination gets no room member, and the loader reads that back as a null
        // destination.
        for (auto& [name, room] : w.roomsByName)
            if (door.room && room == door.room) {
                writeString(writer, "room", name);
                break;
            }
        writeVector(writer, "playerPosition", door.playerPosition);
        writer.EndObject();
    }
    writer.EndArray();
}

void writeMechanism(RoomWrite& w, const std::string& id, Kelmar::Mechanism& m, bool end) {
    JsonWriter& writer = w.writer;
    writer.StartObject();
    writeString(writer, "id", id);
    writeFloat(writer, "x", m.position.x);
    writeFloat(writer, "y", m.position.y);
    writeFloat(writer, "z", m.position.z);
    writeRotation(writer, m.orientation);
    writer.Key("end");
    // end is passed in rather than read from m, so extra definitions can be written with end
    // false.
    writer.Bool(end);
    writeFloat(writer, "duration", m.duration);
    writer.Key("objectGroups");
    writer.StartArray();
    for (Kelmar::ObjectGroup& group : m.objectGroups)
        w.room.objectGroupToJson(writer, group, w.objectNames);
    writer.EndArray();
    writer.EndObject();
}

void writeMechanisms(RoomWrite& w) {
    // The section is still written when only lever definitions need it.
    if (w.room.mechanismCount == 0 && w.extraDefinitions.empty()) return;
    w.writer.Key("mechanisms");
    w.writer.StartArray();
    // Room mechanisms come first and in table order, so the indices that code trees use stay the
    // same.
    for (uint32_t k = 0; k < w.room.mechanismCount; ++k)
        writeMechanism(w, w.mechanismIds[k], w.room.mechanisms[k], w.room.mechanisms[k].end);
    // A lever starts at the first frame; so does the room mechanism its definition also makes.
    for (const ExtraDefinition& extra : w.extraDefinitions)
        writeMechanism(w, extra.id, *extra.mechanism, false);
    w.writer.EndArray();
}

void writeCameraPaths(RoomWrite& w) {
    if (w.room.cameraPaths.empty()) return;
    JsonWriter& writer = w.writer;
    writer.Key("cameraPaths");
    writer.StartArray();
    for (size_t k = 0; k < w.room.cameraPaths.size(); ++k) {
        const Kelmar::CameraPath& path = w.room.cameraPaths[k];
        writer.StartObject();
        // A path left out at load has no id and gets camerapath<k>, such as camerapath0 for the
        // first path.
        writeString(writer, "id", keptOr(path.id, w.kept, "camerapath" + std::to_string(k)));
        writeFloat(writer, "duration", path.duration);
        writer.Key("waypoints");
        writer.StartArray();
        for (const Kelmar::CameraWaypoint& waypoint : path.waypoints) {
            writer.StartObject();
            writeVector(writer, "eye", waypoint.eye);
            writeVector(writer, "target", waypoint.target);
            // A path with two waypoints is given ratios 0 and 1 on load, whatever ratios are
            // written here.
            writeFloat(writer, "timeRatio", waypoint.timeRatio);
            writer.EndObject();
        }
        writer.EndArray();
        writer.EndObject();
    }
    writer.EndArray();
}

// Static and toggleable colliders share this shape: an attributes object holding the AABB and the
// inside flag.
void writeColliderShape(JsonWriter& writer, const Kelmar::Collider& c) {
    writer.Key("type");
    writer.String("AABB");
    writer.Key("attributes");
    writer.StartObject();
    aabbToJson(writer, c.aabb, "AABB");
    writer.Key("inside");
    writer.Bool(c.inside);
    writer.EndObject();
}

// The listed colliders only: the ones after them are generated from wall and floor objects and
// come back from those.
void writeStaticColliders(RoomWrite& w) {
    // min keeps the listed count within the colliders that exist.
    const uint32_t listed = std::min(w.room.listedColliderCount, w.room.staticColliderCount);
    if (listed == 0) return;
    JsonWriter& writer = w.writer;
    writer.Key("staticCollisionsSet");
    writer.StartArray();
    for (uint32_t k = 0; k < listed; ++k) {
        writer.StartObject();
        writeColliderShape(writer, w.room.staticColliders[k]);
        writer.EndObject();
    }
    writer.EndArray();
}

void writeToggleableColliders(RoomWrite& w) {
    if (w.room.toggleableColliderCount == 0) return;
    JsonWriter& writer = w.writer;
    writer.Key("toggleableCollisionsSet");
    writer.StartArray();
    for (uint32_t k = 0; k < w.room.toggleableColliderCount; ++k) {
        writer.StartObject();
        // The same name that codeTreeParamsToJson writes as colliderId, so the trees find this
        // collider by it.
        writeString(writer, "id", colliderName(w.room, w.kept, k));
        writeColliderShape(writer, w.room.toggleableColliders[k]);
        writer.Key("active");
        writer.Bool(w.room.toggleableActive[k]);
        writer.EndObject();
    }
    writer.EndArray();
}

void writeLevers(RoomWrite& w) {
    if (w.room.leverCount == 0) return;
    JsonWriter& writer = w.writer;
    writer.Key("levers");
    writer.StartArray();
    for (uint32_t k = 0; k < w.room.leverCount; ++k) {
        Kelmar::Lever& lever = w.room.levers[k];
        writer.StartObject();
        writeString(writer, "mechanismId", w.leverMechanismIds[k]);
        writeString(writer, "codeTreeId", w.treeIds[&lever]);
        aabbToJson(writer, lever.interactionAABB, "interactionAABB");
        writer.Key("end");
        // Each lever's own resting end is written here, because its definition is either shared or
        // written with end false.
        writer.Bool(lever.mechanism.end);
        writer.EndObject();
    }
    writer.EndArray();
}

void writeCollectibles(RoomWrite& w) {
    if (w.room.collectibleCount == 0) return;
    JsonWriter& writer = w.writer;
    writer.Key("collectibles");
    writer.StartArray();
    for (uint32_t k = 0; k < w.room.collectibleCount; ++k) {
        Kelmar::Collectible& c = w.room.collectibles[k];
        writer.StartObject();
        // transformId is left out when the collectible has no object or its object has no written
        // name; the loader then drops the collectible.
        if (c.displayable)
            if (auto name = w.objectNames.find(&c.displayable->transform); name != w.objectNames.end())
                writeString(writer, "transformId", name->second);
        writer.Key("trigger");
        writer.StartObject();
        writeString(writer, "codeTreeId", w.treeIds[&c]);
        aabbToJson(writer, c.trigger.aabb, "AABB");
        writeVector(writer, "position", c.trigger.position);
        writer.EndObject();
        // Written as collectible<k>; loadCollectibles does not read it.
        writeString(writer, "id", "collectible" + std::to_string(k));
        writer.EndObject();
    }
    writer.EndArray();
}

void writeTriggers(RoomWrite& w) {
    if (w.room.triggerCount == 0) return;
    JsonWriter& writer = w.writer;
    writer.Key("triggers");
    writer.StartArray();
    for (uint32_t k = 0; k < w.room.triggerCount; ++k) {
        writer.StartObject();
        writeString(writer, "codeTreeId", w.treeIds[&w.room.triggers[k]]);
        writeVector(writer, "position", w.room.triggers[k].position);
        aabbToJson(writer, w.room.triggers[k].aabb, "AABB");
        writer.EndObject();
    }
    writer.EndArray();
}

// One entry per tree, in the order the levers, collectibles and triggers name them.
void writeCodeTrees(RoomWrite& w) {
    if (w.trees.empty()) return;
    JsonWriter& writer = w.writer;
    writer.Key("codeTrees");
    writer.StartArray();
    for (const NamedTree& tree : w.trees) {
        writer.StartObject();
        writeString(writer, "id", tree.id);
        writer.Key("code");
        // Parameters written inside may report problems under codeTrees, named after the target
        // file.
        w.room.codeTreeToJson(writer, tree.root, w.roomsByName);
        writer.EndObject();
    }
    writer.EndArray();
}

} // namespace

bool Kelmar::Room::toJson(const char* outPath, TexturesByPath* texturesByPath,
                          DisplayablesByName* displayablesByName, RoomsByName& roomsByName,
                          LevelReport* problems) {
    const std::string target = outPath ? outPath : "";
    // Problems found while writing name the written file.
    const std::string loadedFrom = path;
    // path and report are swapped for the write, and done restores them on every return.
    path = target;
    report = problems;
    auto done = [&](bool ok) {
        path = loadedFrom;
        report = nullptr;
        return ok;
    };

    // Checked before the file is opened, so nothing is created when a number cannot be written.
    const std::string nonFinite = firstNonFinite(*this);
    if (!nonFinite.empty()) {
        problem(nonFinite, "is infinite or not a number, which JSON cannot hold; nothing is written "
                           "(give it a finite value first)");
        return done(false);
    }

    AtomicFile out(target);
    std::FILE* file = out.file();
    if (!file) {
        problem("(file)", "cannot create the file");
        return done(false);
    }
    // A 64 KiB staging buffer on the stack for FileWriteStream.
    char buffer[65536];
    rapidjson::FileWriteStream stream(file, buffer, sizeof buffer);
    JsonWriter writer(stream);
    writer.SetIndent('\t', 1);
    RoomWrite w{*this, writer, roomsByName};
    // Naming runs before any writing, because params, static objects, mechanisms, levers and
    // collectibles read the names it sets; nameObjects also fills kept, which nameMechanisms
    // needs.
    nameObjects(w, texturesByPath, displayablesByName);
    nameMechanisms(w);
    nameTrees(w);

    writer.StartObject();
    writer.Key("room");
    writer.StartObject();
    writeBounds(w);
    writeStaticObjects(w);
    writeDoors(w);
    writeMechanisms(w);
    writeCameraPaths(w);
    writeStaticColliders(w);
    writeToggleableColliders(w);
    writeLevers(w);
    writeCollectibles(w);
    writeTriggers(w);
    writeCodeTrees(w);
    writer.EndObject();
    writer.EndObject();
    // Pushes what is left in the buffer into the file before commit; without it the tail of the
    // file would be lost.
    stream.Flush();
    std::string error;
    // commit reports through error; when it fails, the file gets a problem and the write returns
    // false.
    if (!out.commit(error)) {
        problem("(file)", error);
        return done(false);
    }
    return done(true);
}
