// Kelmar::Room::loadRoom: reads a room file through its steps, in order.
#include "RoomLoad.h"

#include "Diagnostics.h"

#include <chrono>
#include <sstream>

void Kelmar::Room::problem(const std::string& member, const std::string& message) {
    if (report) {
        report->add(path, member, message);
    } else {
        LevelReport quiet;
        quiet.add(path, member, message);
    }
}

const rapidjson::Value RoomLoad::absent;

std::string RoomLoad::at(const char* section, rapidjson::SizeType i) {
    return std::string("room.") + section + "[" + std::to_string(i) + "]";
}

const char* RoomLoad::requiredString(const rapidjson::Value& object, const char* key,
                                     const std::string& member) {
    const char* text = jsonString(object, key);
    if (!text) problem(member + "." + key, "missing text member; the record is left out");
    return text;
}

void RoomLoad::registerName(const std::string& id, void* record, const std::string& member) {
    if (!names.emplace(std::make_pair(&room, id), record).second)
        problem(member + ".id", "the id \"" + id + "\" is already used in this room; the first keeps it");
}

void Kelmar::Room::emptyRoom(Texture* meshTexture) {
    roomDefault(0, 100, 0, 100);
    staticColliders.reset();
    toggleableColliders.reset();
    toggleableActive.reset();
    toggleableIds.clear();
    staticColliderMeshes.reset();
    listedColliderCount = 0;
    mesh = Object3D();
    meshSource = MeshSource::none;
    meshApp.init(0, 0, 0, &mesh, meshTexture);
}

void loadBounds(RoomLoad& load) {
    Kelmar::Room& room = load.room;
    const rapidjson::Value& R = load.json;
    room.left = jsonFloat(R, "left");
    room.right = jsonFloat(R, "right");
    room.bottom = jsonFloat(R, "bottom");
    room.top = jsonFloat(R, "top");
    room.entryTransition = jsonBool(R, "entryTransition");
}

void Kelmar::Room::loadRoom(const char* roomPath, TexturesByPath* texturesByPath,
                            DisplayablesByName* displayablesByName, RoomsByName& roomsByName,
                            NamedObjects& namedObjects, LevelReport* problems,
                            std::set<std::string>* unsavableCaches) {
    report = problems;
    path = roomPath ? roomPath : "";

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
    // A file without a room to read gives what its members give when all are absent: bounds 0
    // and no entry fade.
    auto unreadable = [&]() {
        left = right = bottom = top = 0;
        entryTransition = false;
        finish();
    };

    // 2. Read and parse; the load time counts from here, reading included.
    const auto started = std::chrono::steady_clock::now();
    std::string content;
    if (!readWholeFile(path, content)) {
        problem("(file)", "cannot open the room file");
        unreadable();
        return;
    }
    rapidjson::Document document;
    const std::string parseError = parseJson(document, content);
    if (!parseError.empty()) {
        problem("(file)", parseError);
        unreadable();
        return;
    }
    const rapidjson::Value* roomMember = jsonMember(document, "room");
    if (!roomMember || !roomMember->IsObject()) {
        problem("room", "missing room object");
        unreadable();
        return;
    }
    RoomLoad load{*this,          *roomMember,        roomsByName,     namedObjects,
                  texturesByPath, displayablesByName, unsavableCaches, grass};

    // 3. to 10.: the records, each step using what the earlier ones made.
    loadBounds(load);
    loadStaticObjects(load);
    loadDoors(load);
    loadMechanisms(load);
    loadCameraPaths(load);
    loadStaticColliders(load);
    loadToggleableColliders(load);
    loadLevers(load);
    loadCollectibles(load);
    loadTriggers(load);

    // 11. The load time.
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started)
            .count();
    diagnosticLine(DiagnosticStream::out,
                   (std::ostringstream() << static_cast<float>(micros) / 1000000.0f).str(),
                   DiagnosticFlush::yes);

    // 12. to 14.
    poseAtRest(load);
    buildColliderMeshes(load);
    loadCollisionMesh(load);
    finish();
}
