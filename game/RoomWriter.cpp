#include "Kelmar.h"

#include "AtomicFile.h"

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

    std::map<const Texture*, std::string> texturePaths;
    if (texturesByPath)
        for (auto& [p, texture] : *texturesByPath)
            texturePaths.emplace(texture, p);
    std::map<const ObjectApp*, std::string> displayableNames;
    if (displayablesByName)
        for (auto& [name, displayable] : *displayablesByName)
            displayableNames.emplace(displayable, name);

    std::map<Transform*, std::string> dynamicNames;
    collectDynamicTransforms(dynamicNames);
    // A static object's written id: its moved-transform name, else the key name of the first
    // collectible shown by it.
    std::map<const KelmarDisplayable*, std::string> objectNames;
    for (uint32_t i = 0; i < staticObjectCount; ++i) {
        KelmarDisplayable* object = &staticObjects[i];
        auto dynamic = dynamicNames.find(&object->transform);
        if (dynamic != dynamicNames.end()) {
            objectNames[object] = dynamic->second;
            continue;
        }
        for (uint32_t k = 0; k < collectibleCount; ++k)
            if (collectibles[k].displayable == object) {
                objectNames[object] = "key" + std::to_string(k);
                break;
            }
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

    writer.StartObject();
    writer.Key("room");
    writer.StartObject();
    writeFloat(writer, "left", left);
    writeFloat(writer, "right", right);
    writeFloat(writer, "bottom", bottom);
    writeFloat(writer, "top", top);
    writer.Key("entryTransition");
    writer.Bool(entryTransition);

    writer.Key("staticObjects");
    writer.StartArray();
    for (uint32_t i = 0; i < staticObjectCount; ++i) {
        KelmarDisplayable& object = staticObjects[i];
        auto model = displayableNames.find(object.model);
        auto texture = texturePaths.find(object.texture);
        if (model == displayableNames.end() || texture == texturePaths.end()) {
            problem("room.staticObjects[" + std::to_string(i) + "]",
                    "its displayable or texture is not in the level's tables; the object is not written");
            continue;
        }
        writer.StartObject();
        auto name = objectNames.find(&object);
        if (name != objectNames.end()) {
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

    if (collectibleCount > 0) {
        writer.Key("collectibles");
        writer.StartArray();
        for (uint32_t k = 0; k < collectibleCount; ++k) {
            Collectible& c = collectibles[k];
            const std::string id = "collectible" + std::to_string(k);
            writer.StartObject();
            writer.Key("id");
            writer.String(id.c_str());
            auto name = objectNames.find(c.displayable);
            if (c.displayable && name != objectNames.end()) {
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

    if (leverCount > 0) {
        writer.Key("levers");
        writer.StartArray();
        for (uint32_t k = 0; k < leverCount; ++k) {
            const std::string id = "lever" + std::to_string(k);
            writer.StartObject();
            writer.Key("mechanismId");
            writer.String((id + "mechanism").c_str());
            writer.Key("codeTreeId");
            writer.String((id + "code").c_str());
            writer.Key("end");
            writer.Bool(levers[k].mechanism.end);
            aabbToJson(writer, levers[k].interactionAABB, "interactionAABB");
            writer.EndObject();
        }
        writer.EndArray();
    }

    if (doorCount > 0) {
        writer.Key("doors");
        writer.StartArray();
        for (uint32_t k = 0; k < doorCount; ++k) {
            Door& door = doors[k];
            const std::string id = "door" + std::to_string(k);
            writer.StartObject();
            writer.Key("id");
            writer.String(id.c_str());
            writer.Key("mechanismId");
            writer.String((id + "mechanism").c_str());
            writer.Key("open");
            writer.Bool(door.open);
            aabbToJson(writer, door.roomChangeAABB, "roomChangeAABB");
            for (auto& [name, room] : roomsByName)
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
    std::map<std::string, Mechanism*> definitions;
    for (uint32_t k = 0; k < leverCount; ++k)
        definitions["lever" + std::to_string(k) + "mechanism"] = &levers[k].mechanism;
    for (uint32_t k = 0; k < mechanismCount; ++k)
        definitions["door" + std::to_string(k) + "mechanism"] = &mechanisms[k];
    if (!definitions.empty()) {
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
            for (ObjectGroup& group : m->objectGroups)
                objectGroupToJson(writer, group, dynamicNames);
            writer.EndArray();
            writer.EndObject();
        }
        writer.EndArray();
    }

    if (!cameraPaths.empty()) {
        writer.Key("cameraPaths");
        writer.StartArray();
        for (size_t k = 0; k < cameraPaths.size(); ++k) {
            writer.StartObject();
            writer.Key("id");
            writer.String(("camerapath" + std::to_string(k)).c_str());
            writeFloat(writer, "duration", cameraPaths[k].duration);
            writer.Key("waypoints");
            writer.StartArray();
            for (const CameraWaypoint& w : cameraPaths[k].waypoints) {
                writer.StartObject();
                writeVector(writer, "eye", w.eye);
                writeVector(writer, "target", w.target);
                writer.EndObject();
            }
            writer.EndArray();
            writer.EndObject();
        }
        writer.EndArray();
    }

    if (triggerCount > 0) {
        writer.Key("triggers");
        writer.StartArray();
        for (uint32_t k = 0; k < triggerCount; ++k) {
            writer.StartObject();
            writer.Key("codeTreeId");
            writer.String(("trigger" + std::to_string(k) + "code").c_str());
            writeVector(writer, "position", triggers[k].position);
            aabbToJson(writer, triggers[k].aabb, "AABB");
            writer.EndObject();
        }
        writer.EndArray();
    }

    // Trees under generated ids, in byte order of the ids; a record without a tree has none.
    std::map<std::string, CodeTree*> trees;
    for (uint32_t k = 0; k < leverCount; ++k)
        trees["lever" + std::to_string(k) + "code"] = levers[k].codeTree;
    for (uint32_t k = 0; k < collectibleCount; ++k)
        trees["collectible" + std::to_string(k) + "code"] = collectibles[k].trigger.codeTree;
    for (uint32_t k = 0; k < triggerCount; ++k)
        trees["trigger" + std::to_string(k) + "code"] = triggers[k].codeTree;
    bool anyTree = false;
    for (auto& entry : trees)
        anyTree = anyTree || entry.second;
    if (anyTree) {
        writer.Key("codeTrees");
        writer.StartArray();
        for (auto& [id, root] : trees) {
            if (!root) continue;
            writer.StartObject();
            writer.Key("id");
            writer.String(id.c_str());
            writer.Key("code");
            codeTreeToJson(writer, root, roomsByName);
            writer.EndObject();
        }
        writer.EndArray();
    }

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
