// Kelmar::Room::toJson and its parts: writes a loaded room back as a room file, one section
// per step, after making sure every number in it can be written as JSON.
#include "Kelmar.h"

#include "AtomicFile.h"

#include <cmath>
#include <cstdio>

namespace {

void writeFloat(JsonWriter& writer, const char* key, float value) {
    writer.Key(key);
    writer.Double(static_cast<double>(value));
}

void writeVector(JsonWriter& writer, const char* key, const vec3f& v) {
    writer.Key(key);
    vector3dToJson(writer, v);
}

void writeRotation(JsonWriter& writer, const Quaternion& q) {
    writeFloat(writer, "ox", q.x);
    writeFloat(writer, "oy", q.y);
    writeFloat(writer, "oz", q.z);
}

template <class T, size_t N> int indexIn(const T (&table)[N], const void* p) {
    for (size_t i = 0; i < N; ++i)
        if (&table[i] == p) return static_cast<int>(i);
    return -1;
}

int indexInFlags(const Kelmar::Room& room, const void* p) {
    for (uint32_t i = 0; i < room.toggleableColliderCount; ++i)
        if (&room.toggleableActive[i] == p) return static_cast<int>(i);
    return -1;
}

int indexInPaths(const Kelmar::Room& room, const void* p) {
    for (size_t i = 0; i < room.cameraPaths.size(); ++i)
        if (&room.cameraPaths[i] == p) return static_cast<int>(i);
    return -1;
}

} // namespace

void Kelmar::Room::collectTransformsInObjectGroup(ObjectGroup* group,
                                                  std::map<Transform*, std::string>& names) {
    for (Transform* transform : group->transforms)
        if (names.find(transform) == names.end())
            names[transform] = "transform" + std::to_string(names.size());
    for (ObjectGroup* child : group->children)
        collectTransformsInObjectGroup(child, names);
}

void Kelmar::Room::collectDynamicTransforms(std::map<Transform*, std::string>& names) {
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
        if (name != names.end()) {
            writer.Key("transformId");
            writer.String(name->second.c_str());
        }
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
    if (!node->data || !(mechanism || door || collider || cameraPath)) return;

    // The record's index in this room, failing that in the first room of the level that holds it.
    auto locate = [&](Room& room) {
        if (mechanism) return indexIn(room.mechanisms, node->data);
        if (door) return indexIn(room.doors, node->data);
        if (collider) return indexInFlags(room, node->data);
        return indexInPaths(room, node->data);
    };
    const Room* holder = this;
    std::string holderName;
    int index = locate(*this);
    if (index < 0 && !cameraPath && func != "launchToggleMechanism")
        for (auto& [name, room] : roomsByName)
            if ((index = locate(*room)) >= 0) {
                holder = room;
                holderName = name;
                break;
            }
    if (index < 0) {
        problem("codeTrees",
                "a " + func + " node points at no record of the level; its parameters are not written");
        return;
    }

    writer.Key("params");
    writer.StartObject();
    if (holder != this) {
        writer.Key("room");
        writer.String(holderName.c_str());
    }
    if (mechanism) {
        writer.Key("mechanismIndex");
        writer.Int(index);
    } else if (door) {
        writer.Key("doorIndex");
        writer.Int(index);
    } else if (collider) {
        writer.Key("colliderId");
        writer.String(("toggleableCollider" + std::to_string(index)).c_str());
    } else {
        writer.Key("camerapathIndex");
        writer.Int(index);
    }
    writer.EndObject();
}

void Kelmar::Room::codeTreeToJson(JsonWriter& writer, CodeTree* node, RoomsByName& roomsByName) {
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

using Room = Kelmar::Room;

// What the steps of one write share: the writer and the names the level's tables give.
struct RoomWrite {
    Room& room;
    JsonWriter& writer;
    Kelmar::RoomsByName& roomsByName;
    std::map<const Texture*, std::string> texturePaths;
    std::map<const ObjectApp*, std::string> displayableNames;
    std::map<Transform*, std::string> dynamicNames;
    // A static object's written id: its moved-transform name, else the key name of the first
    // collectible shown by it.
    std::map<const Kelmar::KelmarDisplayable*, std::string> objectNames;
};

// ---- numbers JSON cannot hold --------------------------------------------------------------

// The first member (as the written file would name it) holding infinity or NaN, or empty. JSON
// has no such numbers: writing one would leave a member without a value.
class NonFinite {
public:
    std::string member;

    void number(const std::string& at, float v) {
        if (member.empty() && !std::isfinite(v)) member = at;
    }
    void vector(const std::string& at, const vec3f& v) {
        number(at + ".x", v.x);
        number(at + ".y", v.y);
        number(at + ".z", v.z);
    }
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
            if (f < g.frameOrientations.size()) rotation(frame, g.frameOrientations[f]);
            if (f < g.frameTimeRatios.size()) number(frame + ".timeRatio", g.frameTimeRatios[f]);
        }
        for (size_t c = 0; c < g.children.size(); ++c)
            group(at + ".children[" + std::to_string(c) + "]", *g.children[c]);
    }
    void mechanism(const std::string& at, const Kelmar::Mechanism& m) {
        vector(at, m.position);
        rotation(at, m.orientation);
        number(at + ".duration", m.duration);
        for (size_t g = 0; g < m.objectGroups.size(); ++g)
            group(at + ".objectGroups[" + std::to_string(g) + "]", m.objectGroups[g]);
    }
};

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
    for (uint32_t k = 0; k < room.collectibleCount; ++k) {
        check.box(at("collectibles", k) + ".trigger.AABB", room.collectibles[k].trigger.aabb);
        check.vector(at("collectibles", k) + ".trigger.position", room.collectibles[k].trigger.position);
    }
    for (uint32_t k = 0; k < room.leverCount; ++k) {
        check.box(at("levers", k) + ".interactionAABB", room.levers[k].interactionAABB);
        check.mechanism("room.mechanisms (lever" + std::to_string(k) + "mechanism)",
                        room.levers[k].mechanism);
    }
    for (uint32_t k = 0; k < room.doorCount; ++k) {
        check.box(at("doors", k) + ".roomChangeAABB", room.doors[k].roomChangeAABB);
        check.vector(at("doors", k) + ".playerPosition", room.doors[k].playerPosition);
    }
    for (uint32_t k = 0; k < room.mechanismCount; ++k)
        check.mechanism("room.mechanisms (door" + std::to_string(k) + "mechanism)", room.mechanisms[k]);
    for (size_t k = 0; k < room.cameraPaths.size(); ++k) {
        check.number(at("cameraPaths", k) + ".duration", room.cameraPaths[k].duration);
        for (size_t w = 0; w < room.cameraPaths[k].waypoints.size(); ++w) {
            const std::string waypoint = at("cameraPaths", k) + ".waypoints[" + std::to_string(w) + "]";
            check.vector(waypoint + ".eye", room.cameraPaths[k].waypoints[w].eye);
            check.vector(waypoint + ".target", room.cameraPaths[k].waypoints[w].target);
        }
    }
    for (uint32_t k = 0; k < room.triggerCount; ++k) {
        check.vector(at("triggers", k) + ".position", room.triggers[k].position);
        check.box(at("triggers", k) + ".AABB", room.triggers[k].aabb);
    }
    return check.member;
}

// ---- the steps, in the order of the file ------------------------------------------------------

void nameObjects(RoomWrite& w, Kelmar::TexturesByPath* texturesByPath,
                 Kelmar::DisplayablesByName* displayablesByName) {
    if (texturesByPath)
        for (auto& [p, texture] : *texturesByPath)
            w.texturePaths.emplace(texture, p);
    if (displayablesByName)
        for (auto& [name, displayable] : *displayablesByName)
            w.displayableNames.emplace(displayable, name);
    w.room.collectDynamicTransforms(w.dynamicNames);
    for (uint32_t i = 0; i < w.room.staticObjectCount; ++i) {
        Kelmar::KelmarDisplayable* object = &w.room.staticObjects[i];
        auto dynamic = w.dynamicNames.find(&object->transform);
        if (dynamic != w.dynamicNames.end()) {
            w.objectNames[object] = dynamic->second;
            continue;
        }
        for (uint32_t k = 0; k < w.room.collectibleCount; ++k)
            if (w.room.collectibles[k].displayable == object) {
                w.objectNames[object] = "key" + std::to_string(k);
                break;
            }
    }
}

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
    writer.StartArray();
    for (uint32_t i = 0; i < w.room.staticObjectCount; ++i) {
        Kelmar::KelmarDisplayable& object = w.room.staticObjects[i];
        auto model = w.displayableNames.find(object.model);
        auto texture = w.texturePaths.find(object.texture);
        if (model == w.displayableNames.end() || texture == w.texturePaths.end()) {
            w.room.problem(
                "room.staticObjects[" + std::to_string(i) + "]",
                "its displayable or texture is not in the level's tables; the object is not written");
            continue;
        }
        writer.StartObject();
        auto name = w.objectNames.find(&object);
        if (name != w.objectNames.end()) {
            writer.Key("id");
            writer.String(name->second.c_str());
        }
        writeFloat(writer, "x", object.position().x);
        writeFloat(writer, "y", object.position().y);
        writeFloat(writer, "z", object.position().z);
        const Quaternion& q = object.orientation();
        if (q.x != 0 || q.y != 0 || q.z != 0) writeRotation(writer, q);
        writer.Key("model");
        writer.String(model->second.c_str());
        writer.Key("texture");
        writer.String(texture->second.c_str());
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
        const std::string id = "collectible" + std::to_string(k);
        writer.StartObject();
        writer.Key("id");
        writer.String(id.c_str());
        auto name = w.objectNames.find(c.displayable);
        if (c.displayable && name != w.objectNames.end()) {
            writer.Key("transformId");
            writer.String(name->second.c_str());
        }
        writer.Key("trigger");
        writer.StartObject();
        writer.Key("codeTreeId");
        writer.String((id + "code").c_str());
        aabbToJson(writer, c.trigger.aabb, "AABB");
        writeVector(writer, "position", c.trigger.position);
        writer.EndObject();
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
        const std::string id = "lever" + std::to_string(k);
        writer.StartObject();
        writer.Key("mechanismId");
        writer.String((id + "mechanism").c_str());
        writer.Key("codeTreeId");
        writer.String((id + "code").c_str());
        writer.Key("end");
        writer.Bool(w.room.levers[k].mechanism.end);
        aabbToJson(writer, w.room.levers[k].interactionAABB, "interactionAABB");
        writer.EndObject();
    }
    writer.EndArray();
}

void writeDoors(RoomWrite& w) {
    if (w.room.doorCount == 0) return;
    JsonWriter& writer = w.writer;
    writer.Key("doors");
    writer.StartArray();
    for (uint32_t k = 0; k < w.room.doorCount; ++k) {
        Kelmar::Door& door = w.room.doors[k];
        const std::string id = "door" + std::to_string(k);
        writer.StartObject();
        writer.Key("id");
        writer.String(id.c_str());
        writer.Key("mechanismId");
        writer.String((id + "mechanism").c_str());
        writer.Key("open");
        writer.Bool(door.open);
        aabbToJson(writer, door.roomChangeAABB, "roomChangeAABB");
        for (auto& [name, room] : w.roomsByName)
            if (door.room && room == door.room) {
                writer.Key("room");
                writer.String(name.c_str());
                break;
            }
        writeVector(writer, "playerPosition", door.playerPosition);
        writer.EndObject();
    }
    writer.EndArray();
}

// Lever and room mechanisms under generated ids, in byte order of the ids.
void writeMechanisms(RoomWrite& w) {
    std::map<std::string, Kelmar::Mechanism*> definitions;
    for (uint32_t k = 0; k < w.room.leverCount; ++k)
        definitions["lever" + std::to_string(k) + "mechanism"] = &w.room.levers[k].mechanism;
    for (uint32_t k = 0; k < w.room.mechanismCount; ++k)
        definitions["door" + std::to_string(k) + "mechanism"] = &w.room.mechanisms[k];
    if (definitions.empty()) return;
    JsonWriter& writer = w.writer;
    writer.Key("mechanisms");
    writer.StartArray();
    for (auto& [id, m] : definitions) {
        writer.StartObject();
        writer.Key("id");
        writer.String(id.c_str());
        writeFloat(writer, "x", m->position.x);
        writeFloat(writer, "y", m->position.y);
        writeFloat(writer, "z", m->position.z);
        writeRotation(writer, m->orientation);
        writer.Key("end");
        writer.Bool(m->end);
        writeFloat(writer, "duration", m->duration);
        writer.Key("objectGroups");
        writer.StartArray();
        for (Kelmar::ObjectGroup& group : m->objectGroups)
            w.room.objectGroupToJson(writer, group, w.dynamicNames);
        writer.EndArray();
        writer.EndObject();
    }
    writer.EndArray();
}

void writeCameraPaths(RoomWrite& w) {
    if (w.room.cameraPaths.empty()) return;
    JsonWriter& writer = w.writer;
    writer.Key("cameraPaths");
    writer.StartArray();
    for (size_t k = 0; k < w.room.cameraPaths.size(); ++k) {
        writer.StartObject();
        writer.Key("id");
        writer.String(("camerapath" + std::to_string(k)).c_str());
        writeFloat(writer, "duration", w.room.cameraPaths[k].duration);
        writer.Key("waypoints");
        writer.StartArray();
        for (const Kelmar::CameraWaypoint& waypoint : w.room.cameraPaths[k].waypoints) {
            writer.StartObject();
            writeVector(writer, "eye", waypoint.eye);
            writeVector(writer, "target", waypoint.target);
            writer.EndObject();
        }
        writer.EndArray();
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
        writer.Key("codeTreeId");
        writer.String(("trigger" + std::to_string(k) + "code").c_str());
        writeVector(writer, "position", w.room.triggers[k].position);
        aabbToJson(writer, w.room.triggers[k].aabb, "AABB");
        writer.EndObject();
    }
    writer.EndArray();
}

// Trees under generated ids, in byte order of the ids; a record without a tree has none.
void writeCodeTrees(RoomWrite& w) {
    std::map<std::string, Kelmar::CodeTree*> trees;
    for (uint32_t k = 0; k < w.room.leverCount; ++k)
        trees["lever" + std::to_string(k) + "code"] = w.room.levers[k].codeTree;
    for (uint32_t k = 0; k < w.room.collectibleCount; ++k)
        trees["collectible" + std::to_string(k) + "code"] = w.room.collectibles[k].trigger.codeTree;
    for (uint32_t k = 0; k < w.room.triggerCount; ++k)
        trees["trigger" + std::to_string(k) + "code"] = w.room.triggers[k].codeTree;
    bool anyTree = false;
    for (auto& entry : trees)
        anyTree = anyTree || entry.second;
    if (!anyTree) return;
    JsonWriter& writer = w.writer;
    writer.Key("codeTrees");
    writer.StartArray();
    for (auto& [id, root] : trees) {
        if (!root) continue;
        writer.StartObject();
        writer.Key("id");
        writer.String(id.c_str());
        writer.Key("code");
        w.room.codeTreeToJson(writer, root, w.roomsByName);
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
    path = target;
    report = problems;
    auto done = [&](bool ok) {
        path = loadedFrom;
        report = nullptr;
        return ok;
    };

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
    char buffer[65536];
    rapidjson::FileWriteStream stream(file, buffer, sizeof buffer);
    JsonWriter writer(stream);
    writer.SetIndent('\t', 1);
    writer.SetMaxDecimalPlaces(10);
    RoomWrite w{*this, writer, roomsByName, {}, {}, {}, {}};
    nameObjects(w, texturesByPath, displayablesByName);

    writer.StartObject();
    writer.Key("room");
    writer.StartObject();
    writeBounds(w);
    writeStaticObjects(w);
    writeCollectibles(w);
    writeLevers(w);
    writeDoors(w);
    writeMechanisms(w);
    writeCameraPaths(w);
    writeTriggers(w);
    writeCodeTrees(w);
    writer.EndObject();
    writer.EndObject();
    stream.Flush();
    std::string error;
    if (!out.commit(error)) {
        problem("(file)", error);
        return done(false);
    }
    return done(true);
}
