#pragma once

#include <string>

#include "AABB.h"
#include "vec3f.h"

#include <rapidjson/document.h>
#include <rapidjson/filewritestream.h>
#include <rapidjson/prettywriter.h>

// The writer every room and mesh file goes through: tab indentation, at most 10 decimals.
using JsonWriter = rapidjson::PrettyWriter<rapidjson::FileWriteStream>;

// A vector object {"x", "y", "z"}; absent members read as 0.
vec3f jsonToVector3D(const rapidjson::Value& value);
// A box object {"start", "end"}: min from "start", max from "end".
AABB jsonToAABB(const rapidjson::Value& value);
void vector3dToJson(JsonWriter& writer, const vec3f& v);
void aabbToJson(JsonWriter& writer, const AABB& box, const char* key);

// Lenient member access: an absent member, or one of another type, reads as 0, false or "".
// The loaders use these so a damaged file can never make rapidjson assert.
const rapidjson::Value* jsonMember(const rapidjson::Value& object, const char* name);
float jsonFloat(const rapidjson::Value& object, const char* name);
bool jsonBool(const rapidjson::Value& object, const char* name);
// An array member, or null when it is absent or not an array.
const rapidjson::Value* jsonArray(const rapidjson::Value& object, const char* name);
// A string member, or null when it is absent or not a string.
const char* jsonString(const rapidjson::Value& object, const char* name);

// Reads a whole file; false when it cannot be opened.
bool readWholeFile(const std::string& path, std::string& content);
