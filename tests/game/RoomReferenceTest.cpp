// The room-file reference is checked against the schemas kelmar-check validates with: every
// member of every record, its type and its default, and no member the schemas do not have.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/pointer.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

// Reads the whole file as bytes. A missing file gives an empty string, which the test below
// rejects.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Follows a local "$ref" such as "#/definitions/name". Skipping the leading '#' leaves a JSON
// pointer into root. A schema without "$ref" is returned as it is, and a pointer that finds
// nothing falls back to the referring schema.
const rapidjson::Value& resolve(const rapidjson::Value& root, const rapidjson::Value& schema) {
    if (!schema.HasMember("$ref")) return schema;
    const rapidjson::Value* target = rapidjson::Pointer(schema["$ref"].GetString() + 1).Get(root);
    return target ? *target : schema;
}

// Writes a value as compact JSON, which is the form the reference's type and default columns are
// compared in.
std::string json(const rapidjson::Value& v) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    v.Accept(writer);
    return buffer.GetString();
}

std::string vectorText(const rapidjson::Value& v) {
    return "(" + json(v["x"]) + ", " + json(v["y"]) + ", " + json(v["z"]) + ")";
}

// The type column: a record by its title, an array by what it holds, else the JSON type.
std::string typeText(const rapidjson::Value& root, const rapidjson::Value& property) {
    // A referenced record is named by its title, and so is an array whose items are a referenced
    // record.
    if (property.HasMember("$ref")) return resolve(root, property)["title"].GetString();
    const std::string type = property["type"].GetString();
    if (type != "array") return type;
    const rapidjson::Value& items = property["items"];
    return "array of " + (items.HasMember("$ref") ? std::string(resolve(root, items)["title"].GetString())
                                                  : std::string(items["type"].GetString()));
}

// The default column: the member's default, else its record's, in a short form.
std::string defaultText(const rapidjson::Value& root, const rapidjson::Value& property) {
    const rapidjson::Value& target = resolve(root, property);
    const rapidjson::Value* d = property.HasMember("default") ? &property["default"]
                                : target.HasMember("default") ? &target["default"]
                                                              : nullptr;
    // An em dash stands for a member with no default of its own and none on the record it refers
    // to.
    if (!d) return "—";
    if (d->IsObject() && d->HasMember("x")) return "`" + vectorText(*d) + "`";
    // A box whose start and end are the same vector is shortened. Other objects are written as
    // compact JSON.
    if (d->IsObject() && d->HasMember("start") && json((*d)["start"]) == json((*d)["end"]))
        return "`start = end = " + vectorText((*d)["start"]) + "`";
    return "`" + json(*d) + "`";
}

void checkRecord(const std::string& doc, const rapidjson::Value& root, const rapidjson::Value& record,
                 const std::string& schemaFile) {
    const std::string title = record["title"].GetString();
    // Each record needs a section headed "### title". Including both newlines keeps a longer title
    // with the same prefix from matching.
    const size_t start = doc.find("\n### " + title + "\n");
    // This assertion, inside a void helper, ends only this record's check, so the other records
    // are still checked.
    ASSERT_NE(start, std::string::npos) << "no section \"### " << title << "\" for " << schemaFile;
    // Searching from start + 5 skips the heading's own "\n###". The section therefore ends at the
    // next heading of any level, or at the end of the file.
    const size_t end = doc.find("\n#", start + 5);
    const std::string section = doc.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Rows starting with a backticked name are counted and must equal the record's member count,
    // so the reference lists no member the schema lacks.
    size_t rows = 0;
    for (size_t at = section.find("\n| `"); at != std::string::npos; at = section.find("\n| `", at + 1))
        ++rows;
    EXPECT_EQ(rows, record["properties"].MemberCount()) << "members of \"" << title << "\"";
    for (const auto& m : record["properties"].GetObject()) {
        // For a member x of type number with default 0, the row sought is "| `x` | number | `0`
        // |".
        const std::string row = "\n| `" + std::string(m.name.GetString()) + "` | " + typeText(root, m.value) +
                                " | " + defaultText(root, m.value) + " |";
        EXPECT_NE(section.find(row), std::string::npos) << "\"" << title << "\" lacks the row" << row;
    }
}

} // namespace

TEST(RoomReference, EveryMemberOfTheSchemasWithItsTypeAndDefault) {
    const std::string doc = readFile("docs/room-reference.md");
    ASSERT_FALSE(doc.empty());
    // For both schema files, the top-level record and every definition with properties must have a
    // section. Definitions without properties need none.
    for (const char* file : {"data/schema/level.schema.json", "data/schema/room.schema.json"}) {
        rapidjson::Document schema;
        schema.Parse(readFile(file).c_str());
        ASSERT_FALSE(schema.HasParseError()) << file;
        checkRecord(doc, schema, schema, file);
        for (const auto& d : schema["definitions"].GetObject())
            if (d.value.HasMember("properties")) checkRecord(doc, schema, d.value, file);
    }
}
