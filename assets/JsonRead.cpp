#include "JsonRead.h"

#include <algorithm>
#include <fstream>
#include <sstream>

const rapidjson::Value* jsonMember(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

float jsonFloat(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* v = jsonMember(object, name);
    return v && v->IsNumber() ? static_cast<float>(v->GetDouble()) : 0.0f;
}

bool jsonBool(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* v = jsonMember(object, name);
    return v && v->IsBool() && v->GetBool();
}

const rapidjson::Value* jsonArray(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* v = jsonMember(object, name);
    return v && v->IsArray() ? v : nullptr;
}

const rapidjson::Value& jsonArrayOrEmpty(const rapidjson::Value& object, const char* name) {
    static const rapidjson::Value empty(rapidjson::kArrayType);
    const rapidjson::Value* v = jsonArray(object, name);
    return v ? *v : empty;
}

const char* jsonString(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* v = jsonMember(object, name);
    return v && v->IsString() ? v->GetString() : nullptr;
}

int64_t jsonIndex(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* v = jsonMember(object, name);
    return v && v->IsUint() ? static_cast<int64_t>(v->GetUint()) : -1;
}

bool readWholeFile(const std::string& path, std::string& content) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    content = buffer.str();
    return true;
}

std::string lineAndColumn(const std::string& text, size_t offset) {
    offset = std::min(offset, text.size());
    const size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + offset, '\n'));
    const size_t lineStart = offset == 0 ? std::string::npos : text.rfind('\n', offset - 1);
    const size_t column = lineStart == std::string::npos ? offset + 1 : offset - lineStart;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}
