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

// How deep arrays and objects may nest in a file the engine reads. The readers and the level
// checker walk documents recursively; a limit far beyond any real file keeps a hostile one
// from exhausting the stack.
constexpr unsigned maxJsonDepth = 256;

// Parses text as the engine's readers do (iteratively, stopping after the document unless
// wholeText is set, where text after it is an error). A UTF-8 byte-order mark at the start is
// skipped, as JSON readers may. Returns an empty string on success, otherwise one message
// saying where and what is wrong, naming the usual causes (a comment, a trailing comma, nesting
// past maxJsonDepth); document is then null.
std::string parseJson(rapidjson::Document& document, const std::string& text, bool wholeText = false);

// The offset of the first bracket that opens level maxJsonDepth + 1, or npos when none does.
size_t jsonNestingTooDeep(const std::string& text);

// "line L, column C" of a byte offset in a text, for parse errors people can find.
std::string lineAndColumn(const std::string& text, size_t offset);

// Reads a whole file from the file source (FileSource.h); false when it cannot be opened.
bool readWholeFile(const std::string& path, std::string& content);
