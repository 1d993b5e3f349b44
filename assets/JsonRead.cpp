/*
 * Reads values out of rapidjson trees leniently, turning an absent or mistyped member into a
 * neutral value, and parses text the way the engine's readers share. parseJson first scans the raw
 * text with jsonNestingTooDeep, then parses iteratively. On an error it locates the offset with
 * lineAndColumn and asks likelyCause for a plainer reason, falling back to rapidjson's own wording
 * when none is found.
 */
#include "JsonRead.h"

#include <algorithm>

#include <rapidjson/error/en.h>

#include "FileSource.h"

const rapidjson::Value* jsonMember(const rapidjson::Value& object, const char* name) {
    // Arrays, numbers and null also give null here, so callers can pass any element of a damaged
    // file.
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

float jsonFloat(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* v = jsonMember(object, name);
    // Any number, integer or not, converts through double; a string such as "1" reads 0.
    return v && v->IsNumber() ? static_cast<float>(v->GetDouble()) : 0.0f;
}

bool jsonBool(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* v = jsonMember(object, name);
    // Only a real true gives true; the string "true" and the number 1 both give false.
    return v && v->IsBool() && v->GetBool();
}

const rapidjson::Value* jsonArray(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* v = jsonMember(object, name);
    return v && v->IsArray() ? v : nullptr;
}

const rapidjson::Value& jsonArrayOrEmpty(const rapidjson::Value& object, const char* name) {
    // One shared empty array answers every missing member, so the returned reference stays valid
    // after the call.
    static const rapidjson::Value empty(rapidjson::kArrayType);
    const rapidjson::Value* v = jsonArray(object, name);
    return v ? *v : empty;
}

const char* jsonString(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* v = jsonMember(object, name);
    // The pointer refers to the document's own storage and is valid only while that document
    // lives.
    return v && v->IsString() ? v->GetString() : nullptr;
}

int64_t jsonIndex(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* v = jsonMember(object, name);
    // IsUint accepts only integers from 0 to 4294967295, so 2.5, -1 and 5000000000 all give -1.
    return v && v->IsUint() ? static_cast<int64_t>(v->GetUint()) : -1;
}

bool readWholeFile(const std::string& path, std::string& content) {
    return fileSource().read(path, content);
}

std::string lineAndColumn(const std::string& text, size_t offset) {
    offset = std::min(offset, text.size());
    const size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + offset, '\n'));
    // At offset 0 the search would have to start before the text, so it is skipped; the column is
    // then offset + 1, which is 1.
    const size_t lineStart = offset == 0 ? std::string::npos : text.rfind('\n', offset - 1);
    const size_t column = lineStart == std::string::npos ? offset + 1 : offset - lineStart;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

size_t jsonNestingTooDeep(const std::string& text) {
    unsigned depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Brackets inside a string do not count, and a backslash skips the next character so an
        // escaped quote does not end the string.
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The test runs as each opener raises the depth, so with the limit 256 the 257th
            // unclosed bracket is the one reported.
            if (++depth > maxJsonDepth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::string::npos;
}

namespace {

// The last character before offset that is not white space, or 0.
char previousSignificant(const std::string& text, size_t offset) {
    while (offset > 0) {
        const char c = text[--offset];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return c;
    }
    return 0;
}

// The usual reason a hand-edited file fails to parse, said in words, or empty.
std::string likelyCause(const std::string& text, size_t offset) {
    if (offset < text.size() && text[offset] == '/' && offset + 1 < text.size() &&
        (text[offset + 1] == '/' || text[offset + 1] == '*'))
        return "a comment; JSON allows none, delete it (or keep the note in a \"note\" member)";
    if (offset < text.size() && (text[offset] == '}' || text[offset] == ']') &&
        previousSignificant(text, offset) == ',')
        return std::string("a comma before '") + text[offset] + "'; JSON allows no trailing comma, delete it";
    return "";
}

} // namespace

std::string parseJson(rapidjson::Document& document, const std::string& text, bool wholeText) {
    // The depth scan runs before parsing, so nesting that is too deep is refused with a line and
    // column before rapidjson sees it.
    const size_t deep = jsonNestingTooDeep(text);
    if (deep != std::string::npos) {
        document.SetNull();
        return "not valid JSON at " + lineAndColumn(text, deep) + ": arrays and objects nested more than " +
               std::to_string(maxJsonDepth) + " levels deep; the game reads no deeper";
    }
    // Without wholeText the parser stops after the first complete value, so later text is ignored;
    // with wholeText that text is a parse error.
    if (wholeText)
        document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    else
        document.Parse<rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseIterativeFlag>(text.c_str(),
                                                                                           text.size());
    if (!document.HasParseError()) return "";
    const size_t offset = document.GetErrorOffset();
    // A recognised cause replaces rapidjson's generic wording.
    const std::string cause = likelyCause(text, offset);
    return "not valid JSON at " + lineAndColumn(text, offset) + ": " +
           (cause.empty() ? rapidjson::GetParseError_En(document.GetParseError()) : cause);
}
