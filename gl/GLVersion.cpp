// OpenGL edition only: reads what the OpenGL context reports.
#include "GLVersion.h"

#include <cstdio>
#include <cstring>

std::string glVersionProblem(const char* version, const char* renderer) {
    const std::string needed = "OpenGL 2.1 or newer is needed; this computer offers ";
    const std::string by = renderer && *renderer ? std::string(" (") + renderer + ")" : "";
    if (!version || !*version) return needed + "no OpenGL" + by;
    // Only the prefix is checked: an "OpenGL ES ..." string, as WebGL reports, is accepted without
    // reading a number.
    if (std::strncmp(version, "OpenGL ES", 9) == 0) return {};
    int major = 0, minor = 0;
    // Reads the leading "major.minor": "2.1.2 Mesa" gives 2 and 1. A string not starting that way
    // is quoted whole.
    if (std::sscanf(version, "%d.%d", &major, &minor) != 2) return needed + "OpenGL \"" + version + "\"" + by;
    // "1.4" fails here and yields "... offers OpenGL 1.4".
    if (major > 2 || (major == 2 && minor >= 1)) return {};
    return needed + "OpenGL " + std::to_string(major) + "." + std::to_string(minor) + by;
}
