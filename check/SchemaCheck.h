#pragma once

#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/schema.h>

// One thing a schema finds wrong with a file: the member as a path ("room.doors[0].open"),
// what is wrong, and whether the game's own report says it better (a member the loader also
// finds missing).
struct SchemaFinding {
    std::string member;
    std::string message;
    bool gameSaysItBetter = false;
};

// A JSON Schema (draft 4) of the level or room files, checked with rapidjson's validator.
// That validator stops at the first fault, so the check repairs a copy of the document after
// each one (an unknown member is dropped, a wrong value replaced by its default) and runs it
// again, until the copy passes: every fault of the file is found in one call.
class SchemaCheck {
public:
    // Reads the schema file; false (with error set) when it cannot be read or is no schema.
    bool load(const std::string& path);
    std::vector<SchemaFinding> check(const rapidjson::Value& document) const;

    std::string error;

private:
    rapidjson::Document schemaJson;
    std::unique_ptr<rapidjson::SchemaDocument> schema;
};

// "room.doors[0].open" from the tokens of a JSON pointer.
std::string memberPath(const std::vector<std::string>& tokens);
