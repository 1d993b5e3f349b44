#include "Kelmar.h"

#include <set>

Texture::TextureRepeatMode Kelmar::wrapModeFromText(const char* text) {
    const std::string mode = text ? text : "";
    if (mode == "repeat") return Texture::Repeat;
    if (mode == "clampToEdge") return Texture::ClampToEdge;
    if (mode == "clampToBorder") return Texture::ClampToBorder;
    return Texture::MirroredRepeat;
}

void Kelmar::loadLevel(const char* path) {
    CodeTree::initPool();
    levelReport.clear();
    // Paths of the previous load are about to be released.
    currentCameraPath = nullptr;
    const std::string levelFile = path ? path : "";
    auto problem = [&](const std::string& member, const std::string& message) {
        levelReport.add(levelFile, member, message);
    };

    TexturesByPath texturesByPath;
    DisplayablesByName displayablesByName;
    NamedObjects namedObjects;

    // The previous level's textures leave the GPU with their array (meshes free their own buffers).
    auto releaseTextures = [&]() {
        for (unsigned j = 0; j < levelTextureCount; ++j)
            levelTextures[j].unloadFromGPU();
        levelTextures.reset();
        levelTextureCount = 0;
    };

    // A level that cannot be used leaves nine empty rooms and no resources, slot 0 current.
    auto stop = [&]() {
        roomsByName.clear();
        for (Room& room : rooms)
            room.emptyRoom();
        releaseTextures();
        levelDisplayables.reset();
        levelModels.reset();
        levelTextureCount = levelDisplayableCount = levelModelCount = 0;
        currentRoom = &rooms[0];
    };

    std::string content;
    if (!readWholeFile(levelFile, content)) {
        problem("(file)", "cannot open the level file");
        return stop();
    }
    rapidjson::Document document;
    const std::string parseError = parseJson(document, content);
    if (!parseError.empty()) {
        problem("(file)", parseError);
        return stop();
    }
    const rapidjson::Value* levelMember = jsonMember(document, "level");
    if (!levelMember || !levelMember->IsObject()) {
        problem("level", "missing level object");
        return stop();
    }
    const rapidjson::Value& L = *levelMember;

    // Rooms are named before anything is loaded, so every room can refer to every other one.
    std::vector<std::pair<std::string, unsigned>> listed;
    if (const rapidjson::Value* names = jsonArray(L, "rooms")) {
        if (names->Size() > maxRooms) {
            problem("level.rooms", std::to_string(names->Size()) + " rooms listed; a level holds at most " +
                                       std::to_string(maxRooms));
            return stop();
        }
        for (rapidjson::SizeType i = 0; i < names->Size(); ++i) {
            const std::string member = "level.rooms[" + std::to_string(i) + "]";
            if (!(*names)[i].IsString()) {
                problem(member, "must be a room file name; the slot stays empty");
                continue;
            }
            const std::string name = (*names)[i].GetString();
            for (auto& [other, slot] : listed)
                if (other == name) {
                    problem(member, "the room \"" + name + "\" is already listed as level.rooms[" +
                                        std::to_string(slot) + "]");
                    return stop();
                }
            listed.push_back({name, i});
        }
        if (listed.empty()) problem("level.rooms", "no room file listed; there is nothing to swim in");
    } else {
        problem("level.rooms", "missing list of room files");
    }
    roomsByName.clear();
    for (auto& [name, slot] : listed)
        roomsByName[name] = &rooms[slot];
    // Slots the level does not use hold nothing of an earlier level.
    for (unsigned slot = 0; slot < maxRooms; ++slot) {
        bool used = false;
        for (auto& entry : listed)
            used = used || entry.second == slot;
        if (!used) rooms[slot].emptyRoom();
    }

    // Textures.
    const rapidjson::Value* textures = jsonArray(L, "textures");
    releaseTextures();
    levelTextureCount = textures ? textures->Size() : 0;
    levelTextures.reset(new Texture[levelTextureCount]);
    for (unsigned j = 0; j < levelTextureCount; ++j) {
        const rapidjson::Value& entry = (*textures)[j];
        const std::string member = "level.textures[" + std::to_string(j) + "]";
        const char* texturePath = jsonString(entry, "path");
        if (!texturePath) {
            problem(member + ".path", "missing text member; the texture is left out");
            continue;
        }
        Texture& texture = levelTextures[j];
        texture.load(texturePath);
        if (!texture.error.ok()) problem(member + ".path", texture.error.line());
        texture.loadToGPU();
        texture.deletePixels();
        texture.smooth(jsonBool(entry, "smooth"));
        texture.setWrapMode(wrapModeFromText(jsonString(entry, "wrapMode")));
        texturesByPath.emplace(texturePath, &texture);
    }

    // Displayables, with one mesh per distinct model path.
    const rapidjson::Value* displayables = jsonArray(L, "displayables");
    levelDisplayableCount = displayables ? displayables->Size() : 0;
    levelDisplayables.reset(new ObjectApp[levelDisplayableCount]);
    std::map<std::string, unsigned> firstUse; // model path → first displayable naming it
    for (unsigned m = 0; m < levelDisplayableCount; ++m)
        if (const char* modelPath = jsonString((*displayables)[m], "modelPath"))
            firstUse.emplace(modelPath, m);
    levelModelCount = static_cast<unsigned>(firstUse.size());
    levelModels.reset(new Object3D[levelModelCount]);
    std::map<std::string, Object3D*> modelsByPath;
    unsigned k = 0;
    for (auto& [modelPath, m] : firstUse) {
        Object3D& model = levelModels[k++];
        if (!model.load(modelPath))
            problem("level.displayables[" + std::to_string(m) + "].modelPath", model.lastError);
        if (model.getVertexCount() > 0) model.genBuffers();
        modelsByPath[modelPath] = &model;
    }
    for (unsigned m = 0; m < levelDisplayableCount; ++m) {
        const rapidjson::Value& entry = (*displayables)[m];
        const std::string member = "level.displayables[" + std::to_string(m) + "]";
        const char* name = jsonString(entry, "name");
        const char* modelPath = jsonString(entry, "modelPath");
        const char* texturePath = jsonString(entry, "texturePath");
        if (!name || !modelPath || !texturePath) {
            problem(member + (!name        ? ".name"
                              : !modelPath ? ".modelPath"
                                           : ".texturePath"),
                    "missing text member; the displayable is left out");
            continue;
        }
        auto texture = texturesByPath.find(texturePath);
        if (texture == texturesByPath.end()) {
            problem(member + ".texturePath", "no texture with the path \"" + std::string(texturePath) +
                                                 "\" in level.textures; left out");
            continue;
        }
        static const rapidjson::Value absent;
        const rapidjson::Value* position = jsonMember(entry, "position");
        const rapidjson::Value* scale = jsonMember(entry, "scale");
        const vec3f p = jsonToVector3D(position ? *position : absent);
        const vec3f s = jsonToVector3D(scale ? *scale : absent);
        ObjectApp& displayable = levelDisplayables[m];
        displayable.init(p.x, p.y, p.z, modelsByPath[modelPath], texture->second);
        displayable.setScale(s.x, s.y, s.z);
        if (!displayablesByName.emplace(name, &displayable).second)
            problem(member + ".name",
                    "the name \"" + std::string(name) + "\" is already used; the first keeps it");
    }

    // Room files live next to the level file; they load in ascending name order.
    const size_t slash = levelFile.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : levelFile.substr(0, slash + 1);
    for (auto& [name, room] : roomsByName)
        room->loadRoom((folder + name).c_str(), &texturesByPath, &displayablesByName, roomsByName,
                       namedObjects, &levelReport, &unsavableCaches);
    for (auto& [name, room] : roomsByName) {
        room->report = &levelReport;
        room->checkCodeTreeTargets(roomsByName);
        room->report = nullptr;
    }

    currentRoom = &rooms[0];
}

void Kelmar::levelTables(const char* path, TexturesByPath& texturesByPath,
                         DisplayablesByName& displayablesByName) {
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
