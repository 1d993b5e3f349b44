#include "Kelmar.h"

#include <map>
#include <set>

Texture::TextureRepeatMode Kelmar::wrapModeFromText(const char* text) {
    const std::string mode = text ? text : "";
    if (mode == "repeat") return Texture::Repeat;
    if (mode == "clampToEdge") return Texture::ClampToEdge;
    if (mode == "clampToBorder") return Texture::ClampToBorder;
    return Texture::MirroredRepeat;
}

namespace {

// One level load: the game being filled, the level file's name and JSON, and the tables the
// steps fill for the rooms (textures by path, displayables by name, objects by id).
struct LevelLoad {
    Kelmar& game;
    std::string file;
    rapidjson::Document document{};
    const rapidjson::Value* level = nullptr; // the file's "level" object
    Kelmar::TexturesByPath texturesByPath{};
    Kelmar::DisplayablesByName displayablesByName{};
    Kelmar::NamedObjects namedObjects{};

    void problem(const std::string& member, const std::string& message) {
        game.levelReport.add(file, member, message);
    }
};

// The previous level's textures leave the GPU with their array (meshes free their own buffers).
void releaseTextures(Kelmar& game) {
    for (unsigned j = 0; j < game.levelTextureCount; ++j)
        game.levelTextures[j].unloadFromGPU();
    game.levelTextures.reset();
    game.levelTextureCount = 0;
}

// A level that cannot be used leaves nine empty rooms and no resources, slot 0 current.
void stop(Kelmar& game) {
    game.roomsByName.clear();
    for (Kelmar::Room& room : game.rooms)
        room.emptyRoom();
    releaseTextures(game);
    game.levelDisplayables.reset();
    game.levelModels.reset();
    game.levelTextureCount = game.levelDisplayableCount = game.levelModelCount = 0;
    game.currentRoom = &game.rooms[0];
}

// Reads the file and finds its "level" object; false after reporting why there is none.
bool readLevel(LevelLoad& load) {
    std::string content;
    if (!readWholeFile(load.file, content)) {
        load.problem("(file)", "cannot open the level file");
        return false;
    }
    const std::string parseError = parseJson(load.document, content);
    if (!parseError.empty()) {
        load.problem("(file)", parseError);
        return false;
    }
    load.level = jsonMember(load.document, "level");
    if (!load.level || !load.level->IsObject()) {
        load.problem("level", "missing level object");
        return false;
    }
    return true;
}

// Rooms are named before anything is loaded, so every room can refer to every other one. Slots
// the level does not use hold nothing of an earlier level. false (after reporting) when the list
// cannot be used: too long, or a room listed twice.
bool nameRooms(LevelLoad& load) {
    Kelmar& game = load.game;
    std::vector<std::pair<std::string, unsigned>> listed;
    if (const rapidjson::Value* names = jsonArray(*load.level, "rooms")) {
        if (names->Size() > Kelmar::maxRooms) {
            load.problem("level.rooms", std::to_string(names->Size()) +
                                            " rooms listed; a level holds at most " +
                                            std::to_string(Kelmar::maxRooms));
            return false;
        }
        for (rapidjson::SizeType i = 0; i < names->Size(); ++i) {
            const std::string member = "level.rooms[" + std::to_string(i) + "]";
            if (!(*names)[i].IsString()) {
                load.problem(member, "must be a room file name; the slot stays empty");
                continue;
            }
            const std::string name = (*names)[i].GetString();
            for (auto& [other, slot] : listed)
                if (other == name) {
                    load.problem(member, "the room \"" + name + "\" is already listed as level.rooms[" +
                                             std::to_string(slot) + "]");
                    return false;
                }
            listed.push_back({name, i});
        }
        if (listed.empty()) load.problem("level.rooms", "no room file listed; there is nothing to swim in");
    } else {
        load.problem("level.rooms", "missing list of room files");
    }
    game.roomsByName.clear();
    for (auto& [name, slot] : listed)
        game.roomsByName[name] = &game.rooms[slot];
    for (unsigned slot = 0; slot < Kelmar::maxRooms; ++slot) {
        bool used = false;
        for (auto& entry : listed)
            used = used || entry.second == slot;
        if (!used) game.rooms[slot].emptyRoom();
    }
    return true;
}

// level.textures: read, put on the GPU with their smoothing and wrap mode, and listed by path.
void loadTextures(LevelLoad& load) {
    Kelmar& game = load.game;
    const rapidjson::Value* textures = jsonArray(*load.level, "textures");
    releaseTextures(game);
    game.levelTextureCount = textures ? textures->Size() : 0;
    game.levelTextures.reset(new Texture[game.levelTextureCount]);
    for (unsigned j = 0; j < game.levelTextureCount; ++j) {
        const rapidjson::Value& entry = (*textures)[j];
        const std::string member = "level.textures[" + std::to_string(j) + "]";
        const char* texturePath = jsonString(entry, "path");
        if (!texturePath) {
            load.problem(member + ".path", "missing text member; the texture is left out");
            continue;
        }
        Texture& texture = game.levelTextures[j];
        texture.load(texturePath);
        if (!texture.error.ok()) load.problem(member + ".path", texture.error.line());
        texture.loadToGPU();
        texture.deletePixels();
        texture.smooth(jsonBool(entry, "smooth"));
        texture.setWrapMode(Kelmar::wrapModeFromText(jsonString(entry, "wrapMode")));
        load.texturesByPath.emplace(texturePath, &texture);
    }
}

// One mesh per distinct model path of level.displayables, in the order of the paths: the meshes
// by path.
std::map<std::string, Object3D*> loadModels(LevelLoad& load, const rapidjson::Value* displayables) {
    Kelmar& game = load.game;
    std::map<std::string, unsigned> firstUse; // model path → first displayable naming it
    for (unsigned m = 0; m < game.levelDisplayableCount; ++m)
        if (const char* modelPath = jsonString((*displayables)[m], "modelPath"))
            firstUse.emplace(modelPath, m);
    game.levelModelCount = static_cast<unsigned>(firstUse.size());
    game.levelModels.reset(new Object3D[game.levelModelCount]);
    std::map<std::string, Object3D*> modelsByPath;
    unsigned k = 0;
    for (auto& [modelPath, m] : firstUse) {
        Object3D& model = game.levelModels[k++];
        if (!model.load(modelPath))
            load.problem("level.displayables[" + std::to_string(m) + "].modelPath", model.lastError);
        if (model.getVertexCount() > 0) model.genBuffers();
        modelsByPath[modelPath] = &model;
    }
    return modelsByPath;
}

// level.displayables: each a mesh with a texture of level.textures at a place and scale, listed
// by name (the first of a name keeps it).
void loadDisplayables(LevelLoad& load) {
    Kelmar& game = load.game;
    const rapidjson::Value* displayables = jsonArray(*load.level, "displayables");
    game.levelDisplayableCount = displayables ? displayables->Size() : 0;
    game.levelDisplayables.reset(new ObjectApp[game.levelDisplayableCount]);
    std::map<std::string, Object3D*> modelsByPath = loadModels(load, displayables);
    for (unsigned m = 0; m < game.levelDisplayableCount; ++m) {
        const rapidjson::Value& entry = (*displayables)[m];
        const std::string member = "level.displayables[" + std::to_string(m) + "]";
        const char* name = jsonString(entry, "name");
        const char* modelPath = jsonString(entry, "modelPath");
        const char* texturePath = jsonString(entry, "texturePath");
        if (!name || !modelPath || !texturePath) {
            load.problem(member + (!name        ? ".name"
                                   : !modelPath ? ".modelPath"
                                                : ".texturePath"),
                         "missing text member; the displayable is left out");
            continue;
        }
        auto texture = load.texturesByPath.find(texturePath);
        if (texture == load.texturesByPath.end()) {
            load.problem(member + ".texturePath", "no texture with the path \"" + std::string(texturePath) +
                                                      "\" in level.textures; left out");
            continue;
        }
        static const rapidjson::Value absent;
        const rapidjson::Value* position = jsonMember(entry, "position");
        const rapidjson::Value* scale = jsonMember(entry, "scale");
        const vec3f p = jsonToVector3D(position ? *position : absent);
        const vec3f s = jsonToVector3D(scale ? *scale : absent);
        ObjectApp& displayable = game.levelDisplayables[m];
        displayable.init(p.x, p.y, p.z, modelsByPath[modelPath], texture->second);
        displayable.setScale(s.x, s.y, s.z);
        if (!load.displayablesByName.emplace(name, &displayable).second)
            load.problem(member + ".name",
                         "the name \"" + std::string(name) + "\" is already used; the first keeps it");
    }
}

// Room files live next to the level file; they load in ascending name order. The code trees'
// targets are checked once every room is loaded.
void loadRooms(LevelLoad& load) {
    Kelmar& game = load.game;
    const size_t slash = load.file.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : load.file.substr(0, slash + 1);
    for (auto& [name, room] : game.roomsByName)
        room->loadRoom((folder + name).c_str(), &load.texturesByPath, &load.displayablesByName,
                       game.roomsByName, load.namedObjects, &game.levelReport, &game.unsavableCaches);
    for (auto& [name, room] : game.roomsByName) {
        room->report = &game.levelReport;
        room->checkCodeTreeTargets(game.roomsByName);
        room->report = nullptr;
    }
}

} // namespace

void Kelmar::loadLevel(const char* path) {
    CodeTree::initPool();
    levelReport.clear();
    // Paths of the previous load are about to be released.
    currentCameraPath = nullptr;
    LevelLoad load{*this, path ? path : ""};
    if (!readLevel(load) || !nameRooms(load)) return stop(*this);
    loadTextures(load);
    loadDisplayables(load);
    loadRooms(load);
    currentRoom = &rooms[0];
}

void Kelmar::levelTables(const char* path, TexturesByPath& texturesByPath,
                         DisplayablesByName& displayablesByName) const {
    texturesByPath.clear();
    displayablesByName.clear();
    std::string content;
    if (!readWholeFile(path ? path : "", content)) return;
    rapidjson::Document document;
    const rapidjson::Value* L =
        parseJson(document, content).empty() ? jsonMember(document, "level") : nullptr;
    if (!L) return;
    if (const rapidjson::Value* textures = jsonArray(*L, "textures"))
        for (unsigned j = 0; j < textures->Size() && j < levelTextureCount; ++j)
            if (const char* texturePath = jsonString((*textures)[j], "path"))
                texturesByPath.emplace(texturePath, &levelTextures[j]);
    if (const rapidjson::Value* displayables = jsonArray(*L, "displayables"))
        for (unsigned m = 0; m < displayables->Size() && m < levelDisplayableCount; ++m)
            if (const char* name = jsonString((*displayables)[m], "name"))
                displayablesByName.emplace(name, &levelDisplayables[m]);
}
