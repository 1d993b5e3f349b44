// Key-frame animations: the input is parsed as JSON the way the mesh reader parses its files,
// the set reads the array (the whole document, or its "animations" member), and every
// animation is then sampled before, inside and after its key frames, so blending over what
// was read is checked as well.
#include "FuzzFiles.h"
#include "KeyFrameAnimationsSet.h"

#include <rapidjson/document.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(reinterpret_cast<const char*>(data), size);
    if (doc.HasParseError()) return 0;
    const rapidjson::Value* node = &doc;
    if (doc.IsObject() && doc.HasMember("animations")) node = &doc["animations"];
    KeyFrameAnimationsSet set;
    if (!set.loadFromJSONNode(*node, "fuzz")) return 0;
    for (unsigned a = 0; a <= set.animationCount; ++a) {
        const float end = set.getEndTime(a);
        for (float time : {-1.0f, 0.0f, end * 0.5f, end, end + 1.0f})
            set.calculateFrameMesh(a, time);
    }
    return 0;
}
