#pragma once

#include <string>

#include "AABB.h"
#include "vec3f.h"

#include <rapidjson/document.h>
#include <rapidjson/filewritestream.h>
#include <rapidjson/prettywriter.h>

// The writer room files go through: tab indentation, numbers written by floatToJson.
using JsonWriter = rapidjson::PrettyWriter<rapidjson::FileWriteStream>;

// A vector object {"x", "y", "z"}; absent members read as 0.
vec3f jsonToVector3D(const rapidjson::Value& value);
// A box object {"start", "end"}: min from "start", max from "end".
AABB jsonToAABB(const rapidjson::Value& value);
// A float as the shortest text that reads back as the same float (0.1 stays 0.1).
void floatToJson(JsonWriter& writer, float value);
void vector3dToJson(JsonWriter& writer, const vec3f& v);
void aabbToJson(JsonWriter& writer, const AABB& box, const char* key);

// The lenient member readers (jsonFloat, jsonArray, readWholeFile, ...) are shared with the
// asset readers.
#include "JsonRead.h"
