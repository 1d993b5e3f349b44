#include "JsonUtils.h"

#include <fstream>
#include <sstream>

bool readWholeFile(const std::string& path, std::string& content) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    content = buffer.str();
    return true;
}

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

const char* jsonString(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* v = jsonMember(object, name);
    return v && v->IsString() ? v->GetString() : nullptr;
}

vec3f jsonToVector3D(const rapidjson::Value& value) {
    return vec3f(jsonFloat(value, "x"), jsonFloat(value, "y"), jsonFloat(value, "z"));
}

AABB jsonToAABB(const rapidjson::Value& value) {
    static const rapidjson::Value absent;
    const rapidjson::Value* start = jsonMember(value, "start");
    const rapidjson::Value* end = jsonMember(value, "end");
    return AABB(jsonToVector3D(start ? *start : absent), jsonToVector3D(end ? *end : absent));
}

void vector3dToJson(JsonWriter& writer, const vec3f& v) {
    writer.StartObject();
    writer.Key("x");
    writer.Double(static_cast<double>(v.x));
    writer.Key("y");
    writer.Double(static_cast<double>(v.y));
    writer.Key("z");
    writer.Double(static_cast<double>(v.z));
    writer.EndObject();
}

void aabbToJson(JsonWriter& writer, const AABB& box, const char* key) {
    writer.Key(key);
    writer.StartObject();
    writer.Key("start");
    vector3dToJson(writer, box.min);
    writer.Key("end");
    vector3dToJson(writer, box.max);
    writer.EndObject();
}
