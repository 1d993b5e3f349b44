#pragma once

#include <set>
#include <string>
#include <vector>

#include "Kelmar.h"

// One room load: the room being filled, its JSON, the level's tables and what the earlier steps
// leave for the later ones. Each step of Kelmar::Room::loadRoom is a function over it, and its
// problems name the member they come from (room.doors[1].room, ...).
struct RoomLoad {
    Kelmar::Room& room;
    const rapidjson::Value& json; // the file's "room" object
    Kelmar::RoomsByName& rooms;
    Kelmar::NamedObjects& names;
    Kelmar::TexturesByPath* textures;
    Kelmar::DisplayablesByName* displayables;
    // Cache files that could not be written before; null reports every failure.
    std::set<std::string>* unsavableCaches;
    // The collision mesh's texture, null when the level lacks "data/grass.png".
    Texture* grass;

    // Left by the static objects: their ids, and the colliders their models stand for.
    Kelmar::TransformIds transformIds{};
    std::vector<Kelmar::Collider> generated{};
    // The file-listed static colliders kept; the toggleable ones fit in after them.
    unsigned fileStatic = 0;

    // An empty value that absent members read from.
    static const rapidjson::Value absent;

    // "room.doors[2]" for element 2 of "doors".
    static std::string at(const char* section, rapidjson::SizeType i);

    void problem(const std::string& member, const std::string& message) { room.problem(member, message); }
    // A string member the loader cannot do without: absent or not a string is a problem.
    const char* requiredString(const rapidjson::Value& object, const char* key, const std::string& member);
    void registerName(const std::string& id, void* record, const std::string& member);
};

// The steps, in the order loadRoom runs them: later steps use records made by earlier ones.
void loadBounds(RoomLoad& load);
void loadStaticObjects(RoomLoad& load);
void loadDoors(RoomLoad& load);
void loadMechanisms(RoomLoad& load);
void loadCameraPaths(RoomLoad& load);
void loadStaticColliders(RoomLoad& load);
void loadToggleableColliders(RoomLoad& load);
void loadLevers(RoomLoad& load);
void loadCollectibles(RoomLoad& load);
void loadTriggers(RoomLoad& load);
// After the load time is written:
void poseAtRest(RoomLoad& load);
void buildColliderMeshes(RoomLoad& load);
void loadCollisionMesh(RoomLoad& load);

// Writes mesh as the cache of room's collision mesh (room.path + ".mesh.json"), with the
// fingerprint of its listed colliders, through AtomicFile; false with mesh.lastError set when it
// cannot be written. The loader's own step and the room editor's save share it, so a saved cache
// is one the loader takes.
bool saveCollisionMeshCache(const Kelmar::Room& room, Object3D& mesh);
