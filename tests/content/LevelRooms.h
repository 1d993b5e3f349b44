#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <rapidjson/document.h>

// The room file names a level lists, in its order (empty when the file cannot be read), so the
// content tests follow the level as it is instead of a list of their own.
inline std::vector<std::string> levelRooms(const std::string& levelPath) {
    std::ifstream in(levelPath, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    rapidjson::Document level;
    level.Parse(text.c_str());
    std::vector<std::string> rooms;
    if (level.HasParseError() || !level.IsObject() || !level.HasMember("level")) return rooms;
    const rapidjson::Value& L = level["level"];
    if (!L.IsObject() || !L.HasMember("rooms") || !L["rooms"].IsArray()) return rooms;
    for (const rapidjson::Value& name : L["rooms"].GetArray())
        if (name.IsString()) rooms.push_back(name.GetString());
    return rooms;
}
