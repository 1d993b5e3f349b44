// Checks a level or room document against its JSON Schema and lists every fault, not only the
// first one rapidjson's validator stops at.
#include "SchemaCheck.h"

#include "JsonRead.h"
#include "NearestName.h"

#include <algorithm>
#include <cctype>
#include <set>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

using Tokens = std::vector<std::string>;

// Copies each token of the validator's pointer into its own string using the stored length, so an
// array step stays the digits it was written as ("3") for isIndex and memberPath to recognise.
Tokens tokensOf(const rapidjson::Pointer& pointer) {
    Tokens tokens;
    for (size_t i = 0; i < pointer.GetTokenCount(); ++i)
        tokens.emplace_back(pointer.GetTokens()[i].name, pointer.GetTokens()[i].length);
    return tokens;
}

// An empty token is not an index; "12" is and "x1" is not. A digit-only member name is only read
// as an index where find meets an array.
bool isIndex(const std::string& token) {
    return !token.empty() && std::all_of(token.begin(), token.end(),
                                         [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// Walks the first count tokens from root: a digit token indexes an array when in range, any other
// token looks up an object member. It gives null as soon as a step misses, e.g. {"doors", "5"}
// against a three-entry doors array, and the loop stops there.
rapidjson::Value* find(rapidjson::Value& root, const Tokens& tokens, size_t count) {
    rapidjson::Value* v = &root;
    for (size_t i = 0; i < count && v; ++i) {
        if (v->IsArray() && isIndex(tokens[i])) {
            const size_t k = std::stoul(tokens[i]);
            v = k < v->Size() ? &(*v)[static_cast<rapidjson::SizeType>(k)] : nullptr;
        } else if (v->IsObject()) {
            auto it = v->FindMember(tokens[i].c_str());
            v = it == v->MemberEnd() ? nullptr : &it->value;
        } else {
            v = nullptr;
        }
    }
    return v;
}

// A schema with its "$ref" followed (references within the same file only).
const rapidjson::Value& resolve(const rapidjson::Value& schemaRoot, const rapidjson::Value& schema) {
    // Only a "$ref" starting with '#' is followed: the rest is read as a JSON Pointer into the
    // schema root. A target that does not exist leaves the schema as given, and a chain of refs is
    // followed to its end.
    const char* ref = jsonString(schema, "$ref");
    if (!ref || ref[0] != '#') return schema;
    const rapidjson::Value* target = rapidjson::Pointer(ref + 1).Get(schemaRoot);
    return target ? resolve(schemaRoot, *target) : schema;
}

// An object with exactly x, y and z prints as "(1, 2, 3)", each member written as JSON. Anything
// else is written as JSON and cut at 40 characters: a 50-character text keeps its first 37 and
// gains "...".
std::string compact(const rapidjson::Value& v) {
    if (v.IsObject() && v.MemberCount() == 3 && v.HasMember("x") && v.HasMember("y") && v.HasMember("z")) {
        auto n = [&](const char* k) {
            rapidjson::StringBuffer b;
            rapidjson::Writer<rapidjson::StringBuffer> w(b);
            v[k].Accept(w);
            return std::string(b.GetString());
        };
        return "(" + n("x") + ", " + n("y") + ", " + n("z") + ")";
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    v.Accept(writer);
    std::string text = buffer.GetString();
    return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

// Names a faulty value for a message; text is quoted so the user sees what they wrote.
std::string kindOf(const rapidjson::Value& v) {
    if (v.IsString()) return "text (" + compact(v) + ")";
    if (v.IsBool()) return v.GetBool() ? "true" : "false";
    if (v.IsNull()) return "null";
    if (v.IsArray()) return "an array";
    if (v.IsObject()) return "an object";
    // Only a number that fits neither 64-bit integer type, such as 2.5, is quoted; whole numbers
    // are just "a number".
    if (v.IsNumber() && !v.IsInt64() && !v.IsUint64()) return "the number " + compact(v);
    return "a number";
}

std::string expectedKind(const rapidjson::Value& schema) {
    const char* type = jsonString(schema, "type");
    const std::string t = type ? type : "";
    if (t == "number") return "a number";
    if (t == "integer") return "a whole number";
    if (t == "boolean") return "true or false (without quotes)";
    if (t == "string") return "text in quotes";
    if (t == "array") return "an array";
    // Titled objects other than the two vector and box forms get "a" or "an" by the title's first
    // letter (lower-case vowels only): "enemy" gives "an enemy". An untyped schema gives an empty
    // string.
    if (t == "object") {
        const char* title = jsonString(schema, "title");
        if (title && std::string(title) == "vector object") return "a vector object {\"x\", \"y\", \"z\"}";
        if (title && std::string(title) == "box object") return "a box object {\"start\", \"end\"}";
        return title ? std::string(std::string("aeiou").find(title[0]) != std::string::npos ? "an " : "a ") +
                           title
                     : "an object";
    }
    return t;
}

// What the game makes of a member it cannot use: the schema's default, when it states one.
std::string readsAs(const rapidjson::Value& schema) {
    // Gives a suffix starting "; " to append to a message, or nothing when the schema has no
    // default; an empty array default reads "empty" rather than "[]".
    const rapidjson::Value* d = jsonMember(schema, "default");
    if (!d) return "";
    if (d->IsArray() && d->Empty()) return "; the game reads it as empty";
    return "; the game reads it as " + compact(*d);
}

// A value the schema accepts, to stand in for a faulty one while the rest is checked.
rapidjson::Value placeholder(const rapidjson::Value& schemaRoot, const rapidjson::Value& schemaValue,
                             rapidjson::Document::AllocatorType& a) {
    // Tries in order the default, the first enum entry, an empty value of the schema's type, and
    // last an object holding a placeholder for each required member, built the same way
    // recursively.
    const rapidjson::Value& schema = resolve(schemaRoot, schemaValue);
    if (const rapidjson::Value* d = jsonMember(schema, "default")) return rapidjson::Value(*d, a);
    if (const rapidjson::Value* e = jsonArray(schema, "enum"))
        if (!e->Empty()) return rapidjson::Value((*e)[0], a);
    const char* type = jsonString(schema, "type");
    const std::string t = type ? type : "";
    if (t == "string") return rapidjson::Value("", a);
    if (t == "boolean") return rapidjson::Value(false);
    if (t == "number" || t == "integer") return rapidjson::Value(0);
    if (t == "array") return rapidjson::Value(rapidjson::kArrayType);
    rapidjson::Value object(rapidjson::kObjectType);
    const rapidjson::Value* properties = jsonMember(schema, "properties");
    if (const rapidjson::Value* required = jsonArray(schema, "required"))
        for (const rapidjson::Value& name : required->GetArray()) {
            const rapidjson::Value* p = properties ? jsonMember(*properties, name.GetString()) : nullptr;
            // A required member with no entry under properties is given this empty schema, so its
            // placeholder is an empty object.
            static const rapidjson::Value anything(rapidjson::kObjectType);
            object.AddMember(rapidjson::Value(name, a), placeholder(schemaRoot, p ? *p : anything, a), a);
        }
    return object;
}

// The names under properties in schema order, empty when there are none; these are the candidates
// for a "did you mean".
std::vector<std::string> propertyNames(const rapidjson::Value& schema) {
    std::vector<std::string> names;
    if (const rapidjson::Value* properties = jsonMember(schema, "properties"))
        for (auto& m : properties->GetObject())
            names.push_back(m.name.GetString());
    return names;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names)
        text += (text.empty() ? "" : ", ") + n;
    return text;
}

// A path equal to the prefix counts as starting with it, and an empty prefix matches every path,
// so a repaired root silences every later finding.
bool startsWith(const Tokens& path, const Tokens& prefix) {
    return path.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

} // namespace

// {"doors", "0", "roomChangeAABB"} gives "doors[0].roomChangeAABB"; a leading index gives "[0]",
// and no tokens at all give "(file)".
std::string memberPath(const std::vector<std::string>& tokens) {
    std::string path;
    for (const std::string& t : tokens)
        path += isIndex(t) ? "[" + t + "]" : (path.empty() ? "" : ".") + t;
    return path.empty() ? "(file)" : path;
}

// On failure error is set and schema stays unset, so check then returns no findings.
bool SchemaCheck::load(const std::string& path) {
    std::string content;
    if (!readWholeFile(path, content)) {
        error = path + ": cannot open the schema";
        return false;
    }
    schemaJson.Parse(content.c_str());
    if (schemaJson.HasParseError() || !schemaJson.IsObject()) {
        error = path + ": the schema is not valid JSON";
        return false;
    }
    schema = std::make_unique<rapidjson::SchemaDocument>(schemaJson);
    return true;
}

// The validator stops at the first fault, so each pass validates, reports that fault and mends it
// in a copy, then validates again, until the copy passes or a fault cannot be mended.
std::vector<SchemaFinding> SchemaCheck::check(const rapidjson::Value& original) const {
    std::vector<SchemaFinding> findings;
    if (!schema) return findings;
    rapidjson::Document copy;
    // Mending edits the copy only; the caller's document is untouched.
    copy.CopyFrom(original, copy.GetAllocator());
    auto& a = copy.GetAllocator();
    // Parts replaced by placeholders: what the validator says about them is not the file's fault.
    std::vector<Tokens> repaired;
    // Missing members an unknown one was taken for, by object: "did you mean" already said it.
    std::set<std::pair<std::string, std::string>> suggested;
    // A finding at or under a repaired path is dropped, since it describes a placeholder rather
    // than the file.
    auto report = [&](const Tokens& at, const std::string& message, bool gameSaysItBetter = false) {
        for (const Tokens& r : repaired)
            if (startsWith(at, r)) return;
        findings.push_back({memberPath(at), message, gameSaysItBetter});
    };
    // Puts a value the failing schema accepts in place of the faulty one and marks the path
    // repaired.
    auto replace = [&](const Tokens& at, rapidjson::Value& target, const rapidjson::Value& with) {
        target = placeholder(schemaJson, with, a);
        repaired.push_back(at);
    };

    // Each pass mends one fault; a file has far fewer faults than this.
    for (int pass = 0; pass < 2000; ++pass) {
        rapidjson::SchemaValidator validator(*schema);
        if (copy.Accept(validator)) break;
        const Tokens at = tokensOf(validator.GetInvalidDocumentPointer());
        const std::string keyword =
            validator.GetInvalidSchemaKeyword() ? validator.GetInvalidSchemaKeyword() : "";
        const rapidjson::Value* where = validator.GetInvalidSchemaPointer().Get(schemaJson);
        // A schema pointer that does not resolve falls back to the schema root.
        const rapidjson::Value& s = where ? resolve(schemaJson, *where) : schemaJson;
        rapidjson::Value* value = find(copy, at, at.size());
        // Without the faulty value there is nothing to mend, so checking stops.
        if (!value) break;

        // Removing the unknown member from its parent lets the next pass move on to the next
        // fault.
        if (keyword == "additionalProperties" && !at.empty()) {
            rapidjson::Value* parent = find(copy, at, at.size() - 1);
            const std::vector<std::string> known = propertyNames(s);
            const std::string guess = nearestName(at.back(), known);
            if (!guess.empty()) {
                report(at, "unknown member, did you mean " + guess + "?");
                // Remembers the object and the guessed name: for "postion" in doors[0] guessed as
                // "position", the later "missing position" for doors[0] is not reported, though a
                // placeholder is still added.
                suggested.insert({memberPath(Tokens(at.begin(), at.end() - 1)), guess});
            } else {
                report(at, "unknown member, the game ignores it (members here: " + joined(known) + ")");
            }
            if (!parent || !parent->IsObject()) break;
            parent->RemoveMember(at.back().c_str());
        } else if (keyword == "required") {
            const rapidjson::Value* required = jsonArray(s, "required");
            const rapidjson::Value* properties = jsonMember(s, "properties");
            if (!required || !value->IsObject()) break;
            // Every absent required name gets a placeholder and is marked repaired, even when its
            // report was held back by an earlier guess.
            for (const rapidjson::Value& name : required->GetArray()) {
                if (value->HasMember(name.GetString())) continue;
                Tokens member = at;
                member.push_back(name.GetString());
                static const rapidjson::Value anything(rapidjson::kObjectType);
                const rapidjson::Value* p = properties ? jsonMember(*properties, name.GetString()) : nullptr;
                const rapidjson::Value& ps = resolve(schemaJson, p ? *p : anything);
                if (!suggested.count({memberPath(at), name.GetString()}))
                    report(member, "missing" + readsAs(ps), true);
                value->AddMember(rapidjson::Value(name, a), placeholder(schemaJson, ps, a), a);
                repaired.push_back(member);
            }
        } else if (keyword == "type") {
            report(at, "must be " + expectedKind(s) + ", not " + kindOf(*value) + readsAs(s));
            replace(at, *value, s);
        } else if (keyword == "enum") {
            std::vector<std::string> names;
            if (const rapidjson::Value* e = jsonArray(s, "enum"))
                for (const rapidjson::Value& n : e->GetArray())
                    if (n.IsString()) names.push_back(n.GetString());
            const std::string written = value->IsString() ? value->GetString() : compact(*value);
            const std::string guess = nearestName(written, names);
            // For a member named func or wrapMode the message adds what the game falls back to.
            const std::string fallback = !at.empty() && at.back() == "func" ? "; the node acts as hasRedKey"
                                         : !at.empty() && at.back() == "wrapMode"
                                             ? "; the game uses mirroredRepeat"
                                             : "";
            report(at,
                   "unknown name \"" + written + "\"" +
                       (guess.empty() ? " (known: " + joined(names) + ")" : ", did you mean " + guess + "?") +
                       fallback);
            replace(at, *value, s);
        } else if (keyword == "minimum") {
            // The value is reported against the schema's own minimum and then replaced by a
            // placeholder.
            report(at, compact(*value) + " is below the least allowed, " + compact(s["minimum"]));
            replace(at, *value, s);
        } else if (keyword == "maxItems" && value->IsArray()) {
            // Entries are dropped from the end until the array holds the most allowed; the report
            // is flagged as one the game words better.
            const unsigned most = s["maxItems"].GetUint();
            report(at,
                   std::to_string(value->Size()) + " entries, more than the " + std::to_string(most) +
                       " the game holds",
                   true);
            while (value->Size() > most)
                value->PopBack();
        } else if (keyword == "minItems" && value->IsArray()) {
            // Pads the array with placeholders of its item schema up to the least count, then
            // marks the whole array repaired.
            report(at, "needs at least " + std::to_string(s["minItems"].GetUint()) + " entry");
            static const rapidjson::Value anything(rapidjson::kObjectType);
            const rapidjson::Value* items = jsonMember(s, "items");
            while (value->Size() < s["minItems"].GetUint())
                value->PushBack(placeholder(schemaJson, items ? *items : anything, a), a);
            repaired.push_back(at);
        } else {
            // Any other keyword has no mend, so it is reported by name and checking stops; faults
            // after it go unreported.
            report(at, "does not match the schema (" + keyword + ")");
            break;
        }
    }
    return findings;
}
