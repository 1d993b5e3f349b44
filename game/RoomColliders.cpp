// The room's collision boxes as the loader reads them, their box meshes, and the collision mesh
// built from them or read back from its cache next to the room file.
#include "RoomLoad.h"

#include "CollisionTools.h"
#include "Diagnostics.h"

#include <cstdio>

using Room = Kelmar::Room;
using Collider = Kelmar::Collider;

// A short text naming the static colliders a collision mesh was built from, stored with the
// cached mesh so a cache built from other boxes is never used.
static std::string colliderFingerprint(const Collider* colliders, unsigned count) {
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

bool saveCollisionMeshCache(const Room& room, Object3D& mesh) {
    rapidjson::Document extra;
    extra.SetObject();
    const std::string fingerprint = colliderFingerprint(room.staticColliders.get(), room.listedColliderCount);
    extra.AddMember(rapidjson::StringRef(fingerprintKey),
                    rapidjson::Value(fingerprint.c_str(), extra.GetAllocator()), extra.GetAllocator());
    return mesh.saveToJSON(room.path + ".mesh.json", &extra);
}

// A collider box and its inside flag; an unknown shape keeps the default box.
static void readCollider(RoomLoad& load, const rapidjson::Value& element, const std::string& member,
                         Collider& c) {
    const rapidjson::Value* attributes = jsonMember(element, "attributes");
    const rapidjson::Value& attrs = attributes ? *attributes : RoomLoad::absent;
    const char* type = jsonString(element, "type");
    c = Collider();
    if (type && std::string(type) == "AABB") {
        const rapidjson::Value* box = jsonMember(attrs, "AABB");
        c.aabb = jsonToAABB(box ? *box : RoomLoad::absent);
    } else {
        diagnosticLine(DiagnosticStream::out, "Shape not Implemented", DiagnosticFlush::yes);
        load.problem(member + ".type",
                     type ? "unknown collider shape \"" + std::string(type) + "\"; the unit box is used"
                          : std::string("missing collider shape; the unit box is used"));
    }
    c.inside = jsonBool(attrs, "inside");
}

// Static colliders, then room for the generated ones. Together with the toggleable colliders
// they must fit the frame's collision list.
void loadStaticColliders(RoomLoad& load) {
    Room& room = load.room;
    const rapidjson::Value* list = jsonArray(load.json, "staticCollisionsSet");
    if (!list) return;
    constexpr unsigned maxFrameColliders = Kelmar::maxFrameColliders;
    unsigned& fileStatic = load.fileStatic;
    std::vector<Collider>& generated = load.generated;
    fileStatic = list->Size();
    if (fileStatic > maxFrameColliders) {
        load.problem(RoomLoad::at("staticCollisionsSet", maxFrameColliders),
                     "more than " + std::to_string(maxFrameColliders) +
                         " colliders in the room; the rest are left out");
        fileStatic = maxFrameColliders;
    }
    size_t extra = generated.size();
    if (fileStatic > 0 && fileStatic + extra > maxFrameColliders) {
        load.problem("room.staticObjects", "the generated wall and floor colliders do not fit the " +
                                               std::to_string(maxFrameColliders) + " colliders of a room; " +
                                               std::to_string(fileStatic + extra - maxFrameColliders) +
                                               " are left out");
        extra = maxFrameColliders - fileStatic;
        generated.resize(extra);
    }
    room.staticColliderCount = fileStatic;
    room.listedColliderCount = fileStatic;
    room.staticColliders.reset(new Collider[fileStatic + extra]);
    for (unsigned i = 0; i < fileStatic; ++i)
        readCollider(load, (*list)[i], RoomLoad::at("staticCollisionsSet", i), room.staticColliders[i]);
}

void loadToggleableColliders(RoomLoad& load) {
    Room& room = load.room;
    const rapidjson::Value* list = jsonArray(load.json, "toggleableCollisionsSet");
    if (!list) return;
    constexpr unsigned maxFrameColliders = Kelmar::maxFrameColliders;
    const unsigned used =
        load.fileStatic > 0 ? load.fileStatic + static_cast<unsigned>(load.generated.size()) : 0;
    const unsigned space = maxFrameColliders - used;
    unsigned count = list->Size();
    if (count > space) {
        load.problem(RoomLoad::at("toggleableCollisionsSet", space),
                     "more than " + std::to_string(maxFrameColliders) +
                         " colliders in the room; the rest are left out");
        count = space;
    }
    room.toggleableColliders.reset(new Collider[count]);
    room.toggleableActive.reset(new bool[count]);
    room.toggleableIds.assign(count, std::string());
    unsigned kept = 0;
    for (unsigned i = 0; i < count; ++i) {
        const rapidjson::Value& element = (*list)[i];
        const std::string member = RoomLoad::at("toggleableCollisionsSet", i);
        const char* id = load.requiredString(element, "id", member);
        if (!id) continue;
        load.registerName(id, &room.toggleableActive[kept], member);
        readCollider(load, element, member, room.toggleableColliders[kept]);
        room.toggleableActive[kept] = jsonBool(element, "active");
        room.toggleableIds[kept] = id;
        ++kept;
    }
    room.toggleableColliderCount = kept;
    room.toggleableIds.resize(kept);
}

// One box mesh per file-listed static collider.
void buildColliderMeshes(RoomLoad& load) {
    Room& room = load.room;
    const unsigned n = room.staticColliderCount;
    room.staticColliderMeshes.reset(new Object3D[n]);
    for (unsigned i = 0; i < n; ++i)
        triangulateAABB(room.staticColliders[i].aabb, room.staticColliderMeshes[i],
                        room.staticColliders[i].inside);
}

// The collision mesh, from the cache when it was built from these very boxes; then the
// generated colliders join the file-listed ones.
void loadCollisionMesh(RoomLoad& load) {
    Room& room = load.room;
    const unsigned n = room.staticColliderCount;
    if (n == 0) return;
    Object3D& mesh = room.mesh;
    const std::string cachePath = room.path + ".mesh.json";
    const std::string fingerprint = colliderFingerprint(room.staticColliders.get(), n);
    if (cachedFingerprint(cachePath) == fingerprint && mesh.load(cachePath)) {
        room.meshSource = Kelmar::MeshSource::cache;
    } else if (reTriangulateFromTriangleIntersections(mesh, room.staticColliders.get(),
                                                      room.staticColliderMeshes.get(), static_cast<int>(n))) {
        room.meshSource = Kelmar::MeshSource::built;
        // A failure already reported in this game is not repeated on every load.
        if (!saveCollisionMeshCache(room, mesh) &&
            (!load.unsavableCaches || load.unsavableCaches->insert(cachePath).second))
            load.problem("room.staticCollisionsSet", "cannot save the collision mesh cache (" +
                                                         mesh.lastError +
                                                         "); the mesh is rebuilt on every load");
    } else {
        load.problem("room.staticCollisionsSet",
                     "the collision mesh cannot be built from these boxes; the room has "
                     "no collision mesh");
        mesh = Object3D();
    }
    if (mesh.getVertexCount() > 0) mesh.genBuffers();
    if (!load.grass)
        load.problem("room.staticCollisionsSet",
                     "the collision mesh needs the texture \"data/grass.png\" in the level's textures");

    for (size_t g = 0; g < load.generated.size(); ++g)
        room.staticColliders[n + g] = load.generated[g];
    room.staticColliderCount = n + static_cast<uint32_t>(load.generated.size());
}
