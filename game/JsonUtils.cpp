/*
 * Reads vectors and boxes from JSON objects and writes them back, each float as its shortest text
 * that reads back as the same float, so a room written and reloaded keeps the same bits.
 */
#include "JsonUtils.h"

#include "FloatText.h"

vec3f jsonToVector3D(const rapidjson::Value& value) {
    return vec3f(jsonFloat(value, "x"), jsonFloat(value, "y"), jsonFloat(value, "z"));
}

AABB jsonToAABB(const rapidjson::Value& value) {
    // Static, so a missing "start" or "end" can be passed by reference as an empty value instead
    // of through a null pointer.
    static const rapidjson::Value absent;
    const rapidjson::Value* start = jsonMember(value, "start");
    const rapidjson::Value* end = jsonMember(value, "end");
    return AABB(jsonToVector3D(start ? *start : absent), jsonToVector3D(end ? *end : absent));
}

void floatToJson(JsonWriter& writer, float value) {
    const std::string text = shortestFloatText(value);
    // RawValue writes the text as given, bypassing the writer's own number formatting.
    writer.RawValue(text.c_str(), text.size(), rapidjson::kNumberType);
}

void vector3dToJson(JsonWriter& writer, const vec3f& v) {
    writer.StartObject();
    writer.Key("x");
    floatToJson(writer, v.x);
    writer.Key("y");
    floatToJson(writer, v.y);
    writer.Key("z");
    floatToJson(writer, v.z);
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
