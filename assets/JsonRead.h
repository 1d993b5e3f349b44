#pragma once

#include <cstdint>
#include <string>

#include <rapidjson/document.h>

// Lenient member access shared by every JSON reader of the engine: an absent member, or one of
// another type, reads as 0, false, an empty array or null, so a damaged file can never make
// rapidjson assert.
const rapidjson::Value* jsonMember(const rapidjson::Value& object, const char* name);
float jsonFloat(const rapidjson::Value& object, const char* name);
bool jsonBool(const rapidjson::Value& object, const char* name);
// An array member, or null when it is absent or not an array.
const rapidjson::Value* jsonArray(const rapidjson::Value& object, const char* name);
// An array member, or an empty array when it is absent or not an array.
const rapidjson::Value& jsonArrayOrEmpty(const rapidjson::Value& object, const char* name);
// A string member, or null when it is absent or not a string.
const char* jsonString(const rapidjson::Value& object, const char* name);
// An index as written in a file; -1 when absent or not an unsigned integer, so callers can
// tell a missing index from index 0.
int64_t jsonIndex(const rapidjson::Value& object, const char* name);

// "line L, column C" of a byte offset in a text, for parse errors people can find.
std::string lineAndColumn(const std::string& text, size_t offset);

// Reads a whole file; false when it cannot be opened.
bool readWholeFile(const std::string& path, std::string& content);
