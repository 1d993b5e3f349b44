// The room's records as the loader reads them: static objects, doors, mechanisms, camera paths,
// levers, collectibles and triggers, and the rest poses of what the mechanisms move.
#include "RoomLoad.h"

using Room = Kelmar::Room;

// The file holds only ox, oy and oz; w is set to 1 before asUnary, which matches writeRotation,
// since it writes no w.
static Quaternion orientationFrom(const rapidjson::Value& value) {
    Quaternion q(jsonFloat(value, "ox"), jsonFloat(value, "oy"), jsonFloat(value, "oz"), 1.0f);
    q.asUnary();
    return q;
}

// The collider a static object's model stands for, when it is one of the wall and floor models.
static void generateCollider(const std::string& name, const vec3f& p,
                             std::vector<Kelmar::Collider>& generated) {
    // Each box starts at the object's position p. A wall at (4,6,0) gives (4,6,0) to (6,8,2). A
    // tallWall reaches 6 up and floorWood 0.5 up, while carrelage is a 100 by 100 slab reaching 2
    // below p. Any other model adds nothing.
    Kelmar::Collider c;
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

void loadStaticObjects(RoomLoad& load) {
    Room& room = load.room;
    const rapidjson::Value* list = jsonArray(load.json, "staticObjects");
    // No list means no records; emptyRoom has already set the counts to zero through roomDefault.
    if (!list) return;
    for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
        const rapidjson::Value& element = (*list)[i];
        const std::string member = RoomLoad::at("staticObjects", i);
        // The first record over the cap reports one problem and the rest of the list is skipped;
        // the later records are not reported one by one.
        if (room.staticObjectCount >= Room::maxStaticObjects) {
            load.problem(member,
                         "more than " + std::to_string(Room::maxStaticObjects) + " static objects; left out");
            break;
        }
        const rapidjson::Value* id = jsonMember(element, "id");
        // An absent id is allowed; only an id that is present but not text drops the record.
        if (id && !id->IsString()) {
            load.problem(member + ".id", "must be text; the record is left out");
            continue;
        }
        const char* model = load.requiredString(element, "model", member);
        const char* texture = load.requiredString(element, "texture", member);
        // Both members are read before this check, so a record missing both gets two problems.
        if (!model || !texture) continue;
        Kelmar::DisplayablesByName* displayables = load.displayables;
        // The default iterator is never compared, because the null table pointer is tested first.
        auto displayable = displayables ? displayables->find(model) : Kelmar::DisplayablesByName::iterator();
        if (!displayables || displayable == displayables->end()) {
            load.problem(member + ".model", "no displayable named \"" + std::string(model) + "\"; left out");
            continue;
        }
        Kelmar::TexturesByPath* textures = load.textures;
        auto picture = textures ? textures->find(texture) : Kelmar::TexturesByPath::iterator();
        if (!textures || picture == textures->end()) {
            load.problem(member + ".texture", "no level texture \"" + std::string(texture) + "\"; left out");
            continue;
        }

        // The slot past the count may hold data from an earlier load, so its transform is reset
        // before it is filled.
        Kelmar::KelmarDisplayable& object = room.staticObjects[room.staticObjectCount];
        object.transform = Transform();
        object.id = id ? id->GetString() : "";
        if (id) {
            // transformIds is passed to loadMechanism and searched by staticObjectNamed, so later
            // steps can find this object by its id. When the id is a duplicate, registerName
            // reports it, but the object is still kept with that id.
            load.transformIds[&object.transform] = id->GetString();
            load.registerName(id->GetString(), &object, member);
        }
        object.position() = vec3f(jsonFloat(element, "x"), jsonFloat(element, "y"), jsonFloat(element, "z"));
        // The presence of ox alone marks the rotation as given, even when oy and oz are absent.
        const bool oriented = jsonMember(element, "ox") != nullptr;
        object.orientationGiven = oriented;
        if (oriented) object.orientation() = orientationFrom(element);
        object.model = displayable->second;
        object.texture = picture->second;
        // Only objects with neither an id nor a rotation stand for a collider; each one found is
        // left in load.generated for the collider steps.
        if (!id && !oriented) generateCollider(model, object.position(), load.generated);
        ++room.staticObjectCount;
    }
}

void loadDoors(RoomLoad& load) {
    Room& room = load.room;
    const rapidjson::Value* list = jsonArray(load.json, "doors");
    if (!list) return;
    for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
        const rapidjson::Value& element = (*list)[i];
        const std::string member = RoomLoad::at("doors", i);
        if (room.doorCount >= Room::maxDoors) {
            load.problem(member, "more than " + std::to_string(Room::maxDoors) + " doors; left out");
            break;
        }
        // Code trees count doors by position: a door left out keeps its place as one that cannot
        // be passed, so the doors after it stay where the author counted them.
        Kelmar::Door& door = room.doors[room.doorCount];
        // The slot is default-constructed first, so a door left out below is a plain Door and not
        // what an earlier load left there.
        door = Kelmar::Door();
        const char* standIn = "the door is left out and one that cannot be passed keeps its place";
        const char* id = jsonString(element, "id");
        if (!id) {
            load.problem(member + ".id", std::string("missing text member; ") + standIn);
            // A door left out this way has no id, so the writer names it door<k>; it has no
            // destination either, so no room member is written for it.
            ++room.doorCount;
            continue;
        }
        Room* destination = nullptr;
        // The room member is optional. When it is absent, the destination stays null; a value that
        // is not text, or an unknown room name, turns the record into a door left out.
        if (const rapidjson::Value* roomName = jsonMember(element, "room")) {
            auto found = roomName->IsString() ? load.rooms.find(roomName->GetString()) : load.rooms.end();
            if (found == load.rooms.end()) {
                load.problem(member + ".room",
                             (roomName->IsString()
                                  ? "no room named \"" + std::string(roomName->GetString()) + "\""
                                  : std::string("must be a room name")) +
                                 "; " + standIn);
                ++room.doorCount;
                continue;
            }
            destination = found->second;
        }
        // Registered under the slot's address, which stays fixed because doors live in the room's
        // fixed table.
        load.registerName(id, &door, member);
        door.id = id;
        door.open = jsonBool(element, "open");
        const rapidjson::Value* box = jsonMember(element, "roomChangeAABB");
        // An absent box is read from RoomLoad::absent, so jsonToAABB always gets a value.
        door.roomChangeAABB = jsonToAABB(box ? *box : RoomLoad::absent);
        door.room = destination;
        const rapidjson::Value* player = jsonMember(element, "playerPosition");
        door.playerPosition = jsonToVector3D(player ? *player : RoomLoad::absent);
        ++room.doorCount;
    }
}

void loadMechanisms(RoomLoad& load) {
    Room& room = load.room;
    const rapidjson::Value* list = jsonArray(load.json, "mechanisms");
    if (!list) return;
    for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
        const rapidjson::Value& element = (*list)[i];
        const std::string member = RoomLoad::at("mechanisms", i);
        if (room.mechanismCount >= Room::maxMechanisms) {
            load.problem(member,
                         "more than " + std::to_string(Room::maxMechanisms) + " mechanisms; left out");
            break;
        }
        Kelmar::Mechanism& mechanism = room.mechanisms[room.mechanismCount];
        // Reset first, then moving, time and direction are set explicitly; a mechanism left out
        // below keeps these values.
        mechanism = Kelmar::Mechanism();
        mechanism.moving = false;
        mechanism.time = 0;
        mechanism.direction = 1;
        // Counted by position like doors: a mechanism left out keeps its place, moving nothing.
        const char* id = jsonString(element, "id");
        if (!id) {
            load.problem(
                member + ".id",
                "missing text member; the mechanism is left out and one that moves nothing keeps its place");
            ++room.mechanismCount;
            continue;
        }
        // loadMechanism gets the whole room object and the id, not this element; the position,
        // orientation and end are set after it and come from this element.
        room.loadMechanism(load.json, mechanism, id, load.transformIds);
        mechanism.id = id;
        load.registerName(id, &mechanism, member);
        mechanism.position = vec3f(jsonFloat(element, "x"), jsonFloat(element, "y"), jsonFloat(element, "z"));
        mechanism.orientation = orientationFrom(element);
        mechanism.end = jsonBool(element, "end");
        // Runs after end is read, so it sees the file's value.
        mechanism.toggleExtremity();
        ++room.mechanismCount;
    }
}

// The list is sized first so the registered addresses stay put.
void loadCameraPaths(RoomLoad& load) {
    Room& room = load.room;
    const rapidjson::Value* list = jsonArray(load.json, "cameraPaths");
    if (!list) return;
    room.cameraPaths.reserve(list->Size());
    for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
        const rapidjson::Value& element = (*list)[i];
        const std::string member = RoomLoad::at("cameraPaths", i);
        // Counted by position like doors: a path left out keeps its place, with no waypoints.
        const char* id = jsonString(element, "id");
        if (!id) {
            load.problem(
                member + ".id",
                "missing text member; the path is left out and one with no waypoints keeps its place");
            // A left-out path is added without being registered. Each element adds exactly one
            // path, so the count never goes past the reserve and the registered addresses stay
            // valid.
            room.cameraPaths.emplace_back();
            continue;
        }
        Kelmar::CameraPath cameraPath;
        if (const rapidjson::Value* waypoints = jsonArray(element, "waypoints")) {
            for (const rapidjson::Value& w : waypoints->GetArray()) {
                Kelmar::CameraWaypoint waypoint;
                const rapidjson::Value* eye = jsonMember(w, "eye");
                const rapidjson::Value* target = jsonMember(w, "target");
                waypoint.eye = jsonToVector3D(eye ? *eye : RoomLoad::absent);
                waypoint.target = jsonToVector3D(target ? *target : RoomLoad::absent);
                // The file holds no up vector; every waypoint is given +Z up.
                waypoint.up = vec3f(0, 0, 1);
                waypoint.timeRatio = jsonFloat(w, "timeRatio");
                cameraPath.waypoints.push_back(waypoint);
            }
        }
        cameraPath.duration = jsonFloat(element, "duration");
        cameraPath.id = id;
        // A path with two waypoints always runs from ratio 0 to 1, whatever ratios the file gave.
        if (cameraPath.waypoints.size() == 2) {
            cameraPath.waypoints[0].timeRatio = 0;
            cameraPath.waypoints[1].timeRatio = 1;
        }
        room.cameraPaths.push_back(cameraPath);
        // Registered after the push, so the name points at the stored copy and not at the local
        // one.
        load.registerName(id, &room.cameraPaths.back(), member);
    }
}

void loadLevers(RoomLoad& load) {
    Room& room = load.room;
    const rapidjson::Value& R = load.json;
    const rapidjson::Value* list = jsonArray(R, "levers");
    if (!list) return;
    for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
        const rapidjson::Value& element = (*list)[i];
        const std::string member = RoomLoad::at("levers", i);
        if (room.leverCount >= Room::maxLevers) {
            load.problem(member, "more than " + std::to_string(Room::maxLevers) + " levers; left out");
            break;
        }
        const char* mechanismId = load.requiredString(element, "mechanismId", member);
        const char* codeTreeId = load.requiredString(element, "codeTreeId", member);
        // Both ids are read before this check, so each missing one is reported.
        if (!mechanismId || !codeTreeId) continue;
        Kelmar::Lever& lever = room.levers[room.leverCount];
        lever = Kelmar::Lever();
        lever.mechanism.end = false;
        lever.mechanism.moving = false;
        lever.mechanism.time = 0;
        // Without a matching definition the pull ends at once and runs the tree.
        lever.mechanism.duration = 0;
        bool defined = false;
        // Scans the file's mechanism definitions, not room.mechanisms, so a definition dropped by
        // the cap or a duplicate still counts as defined; the scan only decides whether to report.
        if (const rapidjson::Value* definitions = jsonArray(R, "mechanisms"))
            for (const rapidjson::Value& d : definitions->GetArray()) {
                const char* id = jsonString(d, "id");
                if (id && std::string(id) == mechanismId) defined = true;
            }
        if (!defined)
            load.problem(member + ".mechanismId",
                         "no mechanism named \"" + std::string(mechanismId) + "\"; the lever moves nothing");
        // Called whether or not a definition with this id was found.
        room.loadMechanism(R, lever.mechanism, mechanismId, load.transformIds);
        lever.mechanism.id = mechanismId;
        // Problems in the tree are named after this lever's codeTreeId member.
        room.loadCodeTree(R, lever.codeTree, codeTreeId, load.rooms, load.names, member + ".codeTreeId");
        const rapidjson::Value* box = jsonMember(element, "interactionAABB");
        lever.interactionAABB = jsonToAABB(box ? *box : RoomLoad::absent);
        lever.mechanism.toggleExtremity();
        ++room.leverCount;
    }
}

// The static object with that id, or null.
static Kelmar::KelmarDisplayable* staticObjectNamed(RoomLoad& load, const char* transformId) {
    // The id is looked up among the values of transformIds, and the first match's transform
    // address is then compared with the filled slots. A null id, or an id that no static object
    // has, gives null.
    Room& room = load.room;
    Kelmar::KelmarDisplayable* shown = nullptr;
    if (transformId)
        for (auto& [transform, name] : load.transformIds)
            if (name == transformId) {
                for (uint32_t k = 0; k < room.staticObjectCount && !shown; ++k)
                    if (&room.staticObjects[k].transform == transform) shown = &room.staticObjects[k];
                break;
            }
    return shown;
}

void loadCollectibles(RoomLoad& load) {
    Room& room = load.room;
    const rapidjson::Value* list = jsonArray(load.json, "collectibles");
    if (!list) return;
    for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
        const rapidjson::Value& element = (*list)[i];
        const std::string member = RoomLoad::at("collectibles", i);
        if (room.collectibleCount >= Room::maxCollectibles) {
            load.problem(member,
                         "more than " + std::to_string(Room::maxCollectibles) + " collectibles; left out");
            break;
        }
        // The collectible is measured against and drawn as its object: without one it is left out.
        const char* transformId = jsonString(element, "transformId");
        // Static objects are read in an earlier step, so the object can already be found here.
        Kelmar::KelmarDisplayable* shown = staticObjectNamed(load, transformId);
        if (!shown) {
            load.problem(member + ".transformId",
                         transformId ? "no static object with the id \"" + std::string(transformId) +
                                           "\" in this room; the collectible is left out"
                                     : std::string("missing; the collectible is left out"));
            continue;
        }
        const rapidjson::Value* triggerValue = jsonMember(element, "trigger");
        // An absent trigger is read from the empty value, so requiredString reports
        // trigger.codeTreeId as missing and the collectible is dropped.
        const rapidjson::Value& t = triggerValue ? *triggerValue : RoomLoad::absent;
        const char* codeTreeId = load.requiredString(t, "codeTreeId", member + ".trigger");
        if (!codeTreeId) continue;
        Kelmar::Collectible& collectible = room.collectibles[room.collectibleCount];
        collectible = Kelmar::Collectible();
        collectible.taken = false;
        // A pointer into staticObjects; the writer later finds the object's written name through
        // its transform.
        collectible.displayable = shown;
        room.loadCodeTree(load.json, collectible.trigger.codeTree, codeTreeId, load.rooms, load.names,
                          member + ".trigger.codeTreeId");
        const rapidjson::Value* position = jsonMember(t, "position");
        const rapidjson::Value* box = jsonMember(t, "AABB");
        collectible.trigger.position = jsonToVector3D(position ? *position : RoomLoad::absent);
        collectible.trigger.aabb = jsonToAABB(box ? *box : RoomLoad::absent);
        ++room.collectibleCount;
    }
}

void loadTriggers(RoomLoad& load) {
    Room& room = load.room;
    const rapidjson::Value* list = jsonArray(load.json, "triggers");
    if (!list) return;
    for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
        const rapidjson::Value& element = (*list)[i];
        const std::string member = RoomLoad::at("triggers", i);
        if (room.triggerCount >= Room::maxTriggers) {
            load.problem(member, "more than " + std::to_string(Room::maxTriggers) + " triggers; left out");
            break;
        }
        const char* codeTreeId = load.requiredString(element, "codeTreeId", member);
        // A trigger without a codeTreeId is dropped and takes no slot.
        if (!codeTreeId) continue;
        Kelmar::Trigger& trigger = room.triggers[room.triggerCount];
        trigger = Kelmar::Trigger();
        room.loadCodeTree(load.json, trigger.codeTree, codeTreeId, load.rooms, load.names,
                          member + ".codeTreeId");
        const rapidjson::Value* position = jsonMember(element, "position");
        const rapidjson::Value* box = jsonMember(element, "AABB");
        trigger.position = jsonToVector3D(position ? *position : RoomLoad::absent);
        trigger.aabb = jsonToAABB(box ? *box : RoomLoad::absent);
        ++room.triggerCount;
    }
}

// Room mechanisms last, so theirs win over a lever's on shared objects.
void poseAtRest(RoomLoad& load) {
    Room& room = load.room;
    // Lever mechanisms are posed first; where a room mechanism's group moves the same object, its
    // pose is applied afterwards and stays.
    for (uint32_t i = 0; i < room.leverCount; ++i) {
        Kelmar::Mechanism& m = room.levers[i].mechanism;
        for (Kelmar::ObjectGroup& group : m.objectGroups)
            group.toExtremity(m.end, m.position, m.orientation);
    }
    for (uint32_t i = 0; i < room.mechanismCount; ++i) {
        Kelmar::Mechanism& m = room.mechanisms[i];
        for (Kelmar::ObjectGroup& group : m.objectGroups)
            group.toExtremity(m.end, m.position, m.orientation);
    }
}
