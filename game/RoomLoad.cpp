#include "Kelmar.h"

#include "CollisionTools.h"
#include "Diagnostics.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <set>
#include <sstream>

#include <rapidjson/error/en.h>

void Kelmar::Room::problem(const std::string& member, const std::string& message) {
    if (report) {
        report->add(path, member, message);
    } else {
        LevelReport quiet;
        quiet.add(path, member, message);
    }
}

// A short text naming the static colliders a collision mesh was built from, stored with the
// cached mesh so a cache built from other boxes is never used.
static std::string colliderFingerprint(const Kelmar::Collider* colliders, unsigned count) {
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](const void* bytes, size_t size) {
        const unsigned char* p = static_cast<const unsigned char*>(bytes);
        for (size_t i = 0; i < size; ++i) {
            hash ^= p[i];
            hash *= 1099511628211ull;
        }
    };
    mix(&count, sizeof count);
    for (unsigned i = 0; i < count; ++i) {
        const AABB& box = colliders[i].aabb;
        const float values[6] = {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z};
        mix(values, sizeof values);
        const unsigned char inside = colliders[i].inside ? 1 : 0;
        mix(&inside, 1);
    }
    char text[40];
    std::snprintf(text, sizeof text, "boxes-v1-%u-%016llx", count, static_cast<unsigned long long>(hash));
    return text;
}

static const char* const fingerprintKey = "colliderFingerprint";

// The fingerprint stored in a cache file, or "" when there is none. The member is written after
// the mesh, so it is looked for from the end of the text instead of parsing the whole file twice.
static std::string cachedFingerprint(const std::string& cachePath) {
    std::string content;
    if (!readWholeFile(cachePath, content)) return "";
    const std::string key = std::string("\"") + fingerprintKey + "\"";
    const size_t at = content.rfind(key);
    if (at == std::string::npos) return "";
    const size_t open = content.find('"', content.find(':', at + key.size()));
    if (open == std::string::npos) return "";
    const size_t close = content.find('"', open + 1);
    if (close == std::string::npos) return "";
    return content.substr(open + 1, close - open - 1);
}

// Cache files that could not be written in this run; the failure is reported once per file.
static std::set<std::string> unsavableCaches;

static Quaternion orientationFrom(const rapidjson::Value& value) {
    Quaternion q(jsonFloat(value, "ox"), jsonFloat(value, "oy"), jsonFloat(value, "oz"), 1.0f);
    q.asUnary();
    return q;
}

static std::string at(const char* section, rapidjson::SizeType i) {
    return std::string("room.") + section + "[" + std::to_string(i) + "]";
}

void Kelmar::Room::emptyRoom(Texture* meshTexture) {
    roomDefault(0, 100, 0, 100);
    staticColliders.reset();
    toggleableColliders.reset();
    toggleableActive.reset();
    staticColliderMeshes.reset();
    mesh = Object3D();
    meshSource = MeshSource::none;
    meshApp.init(0, 0, 0, &mesh, meshTexture);
}

void Kelmar::Room::loadRoom(const char* roomPath, TexturesByPath* texturesByPath,
                            DisplayablesByName* displayablesByName, RoomsByName& roomsByName,
                            NamedObjects& namedObjects, LevelReport* problems) {
    report = problems;
    path = roomPath ? roomPath : "";

    static const rapidjson::Value absent;
    Texture* grass = nullptr;
    if (texturesByPath) {
        auto found = texturesByPath->find("data/grass.png");
        if (found != texturesByPath->end()) grass = found->second;
    }
    // 1. Empty the room; the previous load's meshes go with it.
    emptyRoom(grass);
    // The room mesh is drawn for every room, so it always points at this load's resources.
    auto finish = [&]() {
        meshApp.init(0, 0, 0, &mesh, grass);
        report = nullptr;
    };

    // 2. Read and parse; the load time counts from here, reading included.
    const auto started = std::chrono::steady_clock::now();
    std::string content;
    if (!readWholeFile(path, content)) {
        problem("(file)", "cannot open the room file");
        finish();
        return;
    }
    rapidjson::Document document;
    document.Parse<rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseIterativeFlag>(content.c_str());
    if (document.HasParseError()) {
        problem("(file)", std::string("not valid JSON at offset ") +
                              std::to_string(document.GetErrorOffset()) + ": " +
                              rapidjson::GetParseError_En(document.GetParseError()));
        finish();
        return;
    }
    const rapidjson::Value* roomMember = jsonMember(document, "room");
    if (!roomMember || !roomMember->IsObject()) {
        problem("room", "missing room object");
        finish();
        return;
    }
    const rapidjson::Value& R = *roomMember;

    // A string member the loader cannot do without: absent or not a string is a problem.
    auto requiredString = [&](const rapidjson::Value& object, const char* key, const std::string& member) {
        const char* text = jsonString(object, key);
        if (!text) problem(member + "." + key, "missing text member; the record is left out");
        return text;
    };
    auto registerName = [&](const std::string& id, void* record, const std::string& member) {
        if (!namedObjects.emplace(std::make_pair(this, id), record).second)
            problem(member + ".id", "the id \"" + id + "\" is already used in this room; the first keeps it");
    };

    // 3. Bounds.
    left = jsonFloat(R, "left");
    right = jsonFloat(R, "right");
    bottom = jsonFloat(R, "bottom");
    top = jsonFloat(R, "top");
    entryTransition = jsonBool(R, "entryTransition");

    // 4. Static objects.
    TransformIds transformIds;
    std::vector<Collider> generated;
    if (const rapidjson::Value* list = jsonArray(R, "staticObjects")) {
        for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
            const rapidjson::Value& element = (*list)[i];
            const std::string member = at("staticObjects", i);
            if (staticObjectCount >= maxStaticObjects) {
                problem(member,
                        "more than " + std::to_string(maxStaticObjects) + " static objects; left out");
                break;
            }
            const rapidjson::Value* id = jsonMember(element, "id");
            if (id && !id->IsString()) {
                problem(member + ".id", "must be text; the record is left out");
                continue;
            }
            const char* model = requiredString(element, "model", member);
            const char* texture = requiredString(element, "texture", member);
            if (!model || !texture) continue;
            auto displayable =
                displayablesByName ? displayablesByName->find(model) : DisplayablesByName::iterator();
            if (!displayablesByName || displayable == displayablesByName->end()) {
                problem(member + ".model", "no displayable named \"" + std::string(model) + "\"; left out");
                continue;
            }
            auto picture = texturesByPath ? texturesByPath->find(texture) : TexturesByPath::iterator();
            if (!texturesByPath || picture == texturesByPath->end()) {
                problem(member + ".texture", "no level texture \"" + std::string(texture) + "\"; left out");
                continue;
            }

            KelmarDisplayable& object = staticObjects[staticObjectCount];
            object.transform = Transform();
            if (id) {
                transformIds[&object.transform] = id->GetString();
                registerName(id->GetString(), &object, member);
            }
            object.position() =
                vec3f(jsonFloat(element, "x"), jsonFloat(element, "y"), jsonFloat(element, "z"));
            const bool oriented = jsonMember(element, "ox") != nullptr;
            if (oriented) object.orientation() = orientationFrom(element);
            object.model = displayable->second;
            object.texture = picture->second;
            if (!id && !oriented) {
                const vec3f p = object.position();
                const std::string name = model;
                Collider c;
                c.inside = false;
                if (name == "wall") {
                    c.aabb = AABB(p, p + vec3f(2, 2, 2));
                    generated.push_back(c);
                } else if (name == "tallWall") {
                    c.aabb = AABB(p, vec3f(p.x + 2, p.y + 2, p.z + 6));
                    generated.push_back(c);
                } else if (name == "floorWood") {
                    c.aabb = AABB(p, vec3f(p.x + 2, p.y + 2, p.z + 0.5f));
                    generated.push_back(c);
                } else if (name == "carrelage") {
                    c.aabb = AABB(vec3f(p.x, p.y, p.z - 2), vec3f(p.x + 100, p.y + 100, p.z));
                    generated.push_back(c);
                }
            }
            ++staticObjectCount;
        }
    }

    // 5. Doors.
    if (const rapidjson::Value* list = jsonArray(R, "doors")) {
        for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
            const rapidjson::Value& element = (*list)[i];
            const std::string member = at("doors", i);
            if (doorCount >= maxDoors) {
                problem(member, "more than " + std::to_string(maxDoors) + " doors; left out");
                break;
            }
            const char* id = requiredString(element, "id", member);
            if (!id) continue;
            Room* destination = nullptr;
            if (const rapidjson::Value* roomName = jsonMember(element, "room")) {
                auto found =
                    roomName->IsString() ? roomsByName.find(roomName->GetString()) : roomsByName.end();
                if (found == roomsByName.end()) {
                    problem(member + ".room", roomName->IsString()
                                                  ? "no room named \"" + std::string(roomName->GetString()) +
                                                        "\"; the door is left out"
                                                  : std::string("must be a room name; the door is left out"));
                    continue;
                }
                destination = found->second;
            }
            Door& door = doors[doorCount];
            door = Door();
            registerName(id, &door, member);
            door.open = jsonBool(element, "open");
            const rapidjson::Value* box = jsonMember(element, "roomChangeAABB");
            door.roomChangeAABB = jsonToAABB(box ? *box : absent);
            door.room = destination;
            const rapidjson::Value* player = jsonMember(element, "playerPosition");
            door.playerPosition = jsonToVector3D(player ? *player : absent);
            ++doorCount;
        }
    }

    // 6. Mechanisms.
    if (const rapidjson::Value* list = jsonArray(R, "mechanisms")) {
        for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
            const rapidjson::Value& element = (*list)[i];
            const std::string member = at("mechanisms", i);
            if (mechanismCount >= maxMechanisms) {
                problem(member, "more than " + std::to_string(maxMechanisms) + " mechanisms; left out");
                break;
            }
            const char* id = requiredString(element, "id", member);
            if (!id) continue;
            Mechanism& mechanism = mechanisms[mechanismCount];
            mechanism = Mechanism();
            mechanism.moving = false;
            mechanism.time = 0;
            mechanism.direction = 1;
            loadMechanism(R, mechanism, id, transformIds);
            registerName(id, &mechanism, member);
            mechanism.position =
                vec3f(jsonFloat(element, "x"), jsonFloat(element, "y"), jsonFloat(element, "z"));
            mechanism.orientation = orientationFrom(element);
            mechanism.end = jsonBool(element, "end");
            mechanism.toggleExtremity();
            ++mechanismCount;
        }
    }

    // 7. Camera paths; the list is sized first so the registered addresses stay put.
    if (const rapidjson::Value* list = jsonArray(R, "cameraPaths")) {
        cameraPaths.reserve(list->Size());
        for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
            const rapidjson::Value& element = (*list)[i];
            const std::string member = at("cameraPaths", i);
            const char* id = requiredString(element, "id", member);
            if (!id) continue;
            CameraPath cameraPath;
            if (const rapidjson::Value* waypoints = jsonArray(element, "waypoints")) {
                for (const rapidjson::Value& w : waypoints->GetArray()) {
                    CameraWaypoint waypoint;
                    const rapidjson::Value* eye = jsonMember(w, "eye");
                    const rapidjson::Value* target = jsonMember(w, "target");
                    waypoint.eye = jsonToVector3D(eye ? *eye : absent);
                    waypoint.target = jsonToVector3D(target ? *target : absent);
                    waypoint.up = vec3f(0, 0, 1);
                    waypoint.timeRatio = jsonFloat(w, "timeRatio");
                    cameraPath.waypoints.push_back(waypoint);
                }
            }
            cameraPath.duration = jsonFloat(element, "duration");
            if (cameraPath.waypoints.size() == 2) {
                cameraPath.waypoints[0].timeRatio = 0;
                cameraPath.waypoints[1].timeRatio = 1;
            }
            cameraPaths.push_back(cameraPath);
            registerName(id, &cameraPaths.back(), member);
        }
    }

    // A collider box and its inside flag; an unknown shape keeps the default box.
    auto readCollider = [&](const rapidjson::Value& element, const std::string& member, Collider& c) {
        const rapidjson::Value* attributes = jsonMember(element, "attributes");
        const rapidjson::Value& attrs = attributes ? *attributes : absent;
        const char* type = jsonString(element, "type");
        c = Collider();
        if (type && std::string(type) == "AABB") {
            const rapidjson::Value* box = jsonMember(attrs, "AABB");
            c.aabb = jsonToAABB(box ? *box : absent);
        } else {
            diagnosticLine(DiagnosticStream::out, "Shape not Implemented", DiagnosticFlush::yes);
            problem(member + ".type",
                    type ? "unknown collider shape \"" + std::string(type) + "\"; the unit box is used"
                         : std::string("missing collider shape; the unit box is used"));
        }
        c.inside = jsonBool(attrs, "inside");
    };

    // 8. Static colliders, then room for the generated ones. Together with the toggleable
    // colliders they must fit the frame's collision list.
    unsigned fileStatic = 0;
    if (const rapidjson::Value* list = jsonArray(R, "staticCollisionsSet")) {
        fileStatic = list->Size();
        if (fileStatic > maxFrameColliders) {
            problem(at("staticCollisionsSet", maxFrameColliders),
                    "more than " + std::to_string(maxFrameColliders) +
                        " colliders in the room; the rest are left out");
            fileStatic = maxFrameColliders;
        }
        size_t extra = generated.size();
        if (fileStatic > 0 && fileStatic + extra > maxFrameColliders) {
            problem("room.staticObjects", "the generated wall and floor colliders do not fit the " +
                                              std::to_string(maxFrameColliders) + " colliders of a room; " +
                                              std::to_string(fileStatic + extra - maxFrameColliders) +
                                              " are left out");
            extra = maxFrameColliders - fileStatic;
            generated.resize(extra);
        }
        staticColliderCount = fileStatic;
        staticColliders.reset(new Collider[fileStatic + extra]);
        for (unsigned i = 0; i < fileStatic; ++i)
            readCollider((*list)[i], at("staticCollisionsSet", i), staticColliders[i]);
    }

    // 9. Toggleable colliders.
    if (const rapidjson::Value* list = jsonArray(R, "toggleableCollisionsSet")) {
        const unsigned used = fileStatic > 0 ? fileStatic + static_cast<unsigned>(generated.size()) : 0;
        const unsigned space = maxFrameColliders - used;
        unsigned count = list->Size();
        if (count > space) {
            problem(at("toggleableCollisionsSet", space),
                    "more than " + std::to_string(maxFrameColliders) +
                        " colliders in the room; the rest are left out");
            count = space;
        }
        toggleableColliders.reset(new Collider[count]);
        toggleableActive.reset(new bool[count]);
        unsigned kept = 0;
        for (unsigned i = 0; i < count; ++i) {
            const rapidjson::Value& element = (*list)[i];
            const std::string member = at("toggleableCollisionsSet", i);
            const char* id = requiredString(element, "id", member);
            if (!id) continue;
            registerName(id, &toggleableActive[kept], member);
            readCollider(element, member, toggleableColliders[kept]);
            toggleableActive[kept] = jsonBool(element, "active");
            ++kept;
        }
        toggleableColliderCount = kept;
    }

    // 10. Levers, collectibles and triggers with their code trees.
    if (const rapidjson::Value* list = jsonArray(R, "levers")) {
        for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
            const rapidjson::Value& element = (*list)[i];
            const std::string member = at("levers", i);
            if (leverCount >= maxLevers) {
                problem(member, "more than " + std::to_string(maxLevers) + " levers; left out");
                break;
            }
            const char* mechanismId = requiredString(element, "mechanismId", member);
            const char* codeTreeId = requiredString(element, "codeTreeId", member);
            if (!mechanismId || !codeTreeId) continue;
            Lever& lever = levers[leverCount];
            lever = Lever();
            lever.mechanism.end = false;
            lever.mechanism.moving = false;
            lever.mechanism.time = 0;
            // Without a matching definition the pull ends at once and runs the tree.
            lever.mechanism.duration = 0;
            bool defined = false;
            if (const rapidjson::Value* definitions = jsonArray(R, "mechanisms"))
                for (const rapidjson::Value& d : definitions->GetArray()) {
                    const char* id = jsonString(d, "id");
                    if (id && std::string(id) == mechanismId) defined = true;
                }
            if (!defined)
                problem(member + ".mechanismId",
                        "no mechanism named \"" + std::string(mechanismId) + "\"; the lever moves nothing");
            loadMechanism(R, lever.mechanism, mechanismId, transformIds);
            loadCodeTree(R, lever.codeTree, codeTreeId, roomsByName, namedObjects, member + ".codeTreeId");
            const rapidjson::Value* box = jsonMember(element, "interactionAABB");
            lever.interactionAABB = jsonToAABB(box ? *box : absent);
            lever.mechanism.toggleExtremity();
            ++leverCount;
        }
    }

    if (const rapidjson::Value* list = jsonArray(R, "collectibles")) {
        for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
            const rapidjson::Value& element = (*list)[i];
            const std::string member = at("collectibles", i);
            if (collectibleCount >= maxCollectibles) {
                problem(member, "more than " + std::to_string(maxCollectibles) + " collectibles; left out");
                break;
            }
            // The collectible is measured against and drawn as its object: without one it is left out.
            const char* transformId = jsonString(element, "transformId");
            KelmarDisplayable* shown = nullptr;
            if (transformId)
                for (auto& [transform, name] : transformIds)
                    if (name == transformId) {
                        for (uint32_t k = 0; k < staticObjectCount && !shown; ++k)
                            if (&staticObjects[k].transform == transform) shown = &staticObjects[k];
                        break;
                    }
            if (!shown) {
                problem(member + ".transformId",
                        transformId ? "no static object with the id \"" + std::string(transformId) +
                                          "\" in this room; the collectible is left out"
                                    : std::string("missing; the collectible is left out"));
                continue;
            }
            const rapidjson::Value* triggerValue = jsonMember(element, "trigger");
            const rapidjson::Value& t = triggerValue ? *triggerValue : absent;
            const char* codeTreeId = requiredString(t, "codeTreeId", member + ".trigger");
            if (!codeTreeId) continue;
            Collectible& collectible = collectibles[collectibleCount];
            collectible = Collectible();
            collectible.taken = false;
            collectible.displayable = shown;
            loadCodeTree(R, collectible.trigger.codeTree, codeTreeId, roomsByName, namedObjects,
                         member + ".trigger.codeTreeId");
            const rapidjson::Value* position = jsonMember(t, "position");
            const rapidjson::Value* box = jsonMember(t, "AABB");
            collectible.trigger.position = jsonToVector3D(position ? *position : absent);
            collectible.trigger.aabb = jsonToAABB(box ? *box : absent);
            ++collectibleCount;
        }
    }

    if (const rapidjson::Value* list = jsonArray(R, "triggers")) {
        for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
            const rapidjson::Value& element = (*list)[i];
            const std::string member = at("triggers", i);
            if (triggerCount >= maxTriggers) {
                problem(member, "more than " + std::to_string(maxTriggers) + " triggers; left out");
                break;
            }
            const char* codeTreeId = requiredString(element, "codeTreeId", member);
            if (!codeTreeId) continue;
            Trigger& trigger = triggers[triggerCount];
            trigger = Trigger();
            loadCodeTree(R, trigger.codeTree, codeTreeId, roomsByName, namedObjects, member + ".codeTreeId");
            const rapidjson::Value* position = jsonMember(element, "position");
            const rapidjson::Value* box = jsonMember(element, "AABB");
            trigger.position = jsonToVector3D(position ? *position : absent);
            trigger.aabb = jsonToAABB(box ? *box : absent);
            ++triggerCount;
        }
    }

    // 11. The load time.
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started)
            .count();
    diagnosticLine(DiagnosticStream::out,
                   (std::ostringstream() << static_cast<float>(micros) / 1000000.0f).str(),
                   DiagnosticFlush::yes);

    // 12. Rest poses: room mechanisms last, so theirs win over a lever's on shared objects.
    for (uint32_t i = 0; i < leverCount; ++i) {
        Mechanism& m = levers[i].mechanism;
        for (ObjectGroup& group : m.objectGroups)
            group.toExtremity(m.end, m.position, m.orientation);
    }
    for (uint32_t i = 0; i < mechanismCount; ++i) {
        Mechanism& m = mechanisms[i];
        for (ObjectGroup& group : m.objectGroups)
            group.toExtremity(m.end, m.position, m.orientation);
    }

    // 13. One box mesh per file-listed static collider.
    const unsigned n = staticColliderCount;
    staticColliderMeshes.reset(new Object3D[n]);
    for (unsigned i = 0; i < n; ++i)
        triangulateAABB(staticColliders[i].aabb, staticColliderMeshes[i], staticColliders[i].inside);

    // 14. The collision mesh, from the cache when it was built from these very boxes.
    if (n > 0) {
        const std::string cachePath = path + ".mesh.json";
        const std::string fingerprint = colliderFingerprint(staticColliders.get(), n);
        if (cachedFingerprint(cachePath) == fingerprint && mesh.load(cachePath)) {
            meshSource = MeshSource::cache;
        } else if (reTriangulateFromTriangleIntersections(mesh, staticColliders.get(),
                                                          staticColliderMeshes.get(), static_cast<int>(n))) {
            meshSource = MeshSource::built;
            rapidjson::Document extra;
            extra.SetObject();
            extra.AddMember(rapidjson::StringRef(fingerprintKey),
                            rapidjson::Value(fingerprint.c_str(), extra.GetAllocator()),
                            extra.GetAllocator());
            if (!mesh.saveToJSON(cachePath, &extra) && unsavableCaches.insert(cachePath).second)
                problem("room.staticCollisionsSet", "cannot save the collision mesh cache \"" + cachePath +
                                                        "\" (" + mesh.lastError +
                                                        "); the mesh is rebuilt on every load");
        } else {
            problem("room.staticCollisionsSet",
                    "the collision mesh cannot be built from these boxes; the room has "
                    "no collision mesh");
            mesh = Object3D();
        }
        if (mesh.getVertexCount() > 0) mesh.genBuffers();
        if (!grass)
            problem("room.staticCollisionsSet",
                    "the collision mesh needs the texture \"data/grass.png\" in the level's textures");

        for (size_t g = 0; g < generated.size(); ++g)
            staticColliders[n + g] = generated[g];
        staticColliderCount = n + static_cast<uint32_t>(generated.size());
    }
    finish();
}
