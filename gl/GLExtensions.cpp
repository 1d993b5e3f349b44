// OpenGL edition only: needs OpenGL.
#include "GLExtensions.h"

#include <cstdio>
#include <cstring>

// Defines each kelmar_ pointer the header declares as extern, starting null until initExtensionsGL
// gives it an address.
#define KELMAR_GL_DEFINE_ENTRY_POINT(type, name) type kelmar_##name = nullptr;
KELMAR_GL_ENTRY_POINTS(KELMAR_GL_DEFINE_ENTRY_POINT)
KELMAR_GL_EXTRA_ENTRY_POINTS(KELMAR_GL_DEFINE_ENTRY_POINT)
#undef KELMAR_GL_DEFINE_ENTRY_POINT

namespace {

// Where an entry point comes from: core since `version` (major * 10 + minor), or else from
// `extension` under the name `extensionName`.
struct EntrySource {
    // The OpenGL name, looked up when the context's version reaches the version field.
    const char* name;
    // The kelmar_ pointer this entry fills, seen as void** so that one loop can store every
    // function type.
    void** slot;
    // The core version as major * 10 + minor, compared with contextVersionGL(): 15 is 1.5 and 20
    // is 2.0.
    int version;
    // The extension to look for below that version; when it is null, hasExtension answers false
    // and there is no fallback.
    const char* extension;
    const char* extensionName;
};

// A pointer's address as void**, the form that EntrySource stores.
#define KELMAR_GL_SLOT(name) reinterpret_cast<void**>(&kelmar_##name)

// One row per name of KELMAR_GL_ENTRY_POINTS; rows with a null extension are core-only.
const EntrySource entrySources[] = {
    {"glGenBuffers", KELMAR_GL_SLOT(glGenBuffers), 15, "GL_ARB_vertex_buffer_object", "glGenBuffersARB"},
    {"glDeleteBuffers", KELMAR_GL_SLOT(glDeleteBuffers), 15, "GL_ARB_vertex_buffer_object",
     "glDeleteBuffersARB"},
    {"glBindBuffer", KELMAR_GL_SLOT(glBindBuffer), 15, "GL_ARB_vertex_buffer_object", "glBindBufferARB"},
    {"glBufferData", KELMAR_GL_SLOT(glBufferData), 15, "GL_ARB_vertex_buffer_object", "glBufferDataARB"},
    {"glBufferSubData", KELMAR_GL_SLOT(glBufferSubData), 15, "GL_ARB_vertex_buffer_object",
     "glBufferSubDataARB"},
    {"glCreateShader", KELMAR_GL_SLOT(glCreateShader), 20, nullptr, nullptr},
    {"glDeleteShader", KELMAR_GL_SLOT(glDeleteShader), 20, nullptr, nullptr},
    {"glCreateProgram", KELMAR_GL_SLOT(glCreateProgram), 20, nullptr, nullptr},
    {"glShaderSource", KELMAR_GL_SLOT(glShaderSource), 20, nullptr, nullptr},
    {"glCompileShader", KELMAR_GL_SLOT(glCompileShader), 20, nullptr, nullptr},
    {"glGetShaderiv", KELMAR_GL_SLOT(glGetShaderiv), 20, nullptr, nullptr},
    {"glAttachShader", KELMAR_GL_SLOT(glAttachShader), 20, nullptr, nullptr},
    {"glDetachShader", KELMAR_GL_SLOT(glDetachShader), 20, nullptr, nullptr},
    {"glLinkProgram", KELMAR_GL_SLOT(glLinkProgram), 20, nullptr, nullptr},
    {"glGetProgramiv", KELMAR_GL_SLOT(glGetProgramiv), 20, nullptr, nullptr},
    {"glUseProgram", KELMAR_GL_SLOT(glUseProgram), 20, nullptr, nullptr},
    {"glGetProgramInfoLog", KELMAR_GL_SLOT(glGetProgramInfoLog), 20, nullptr, nullptr},
    {"glGetShaderInfoLog", KELMAR_GL_SLOT(glGetShaderInfoLog), 20, nullptr, nullptr},
    {"glGetUniformLocation", KELMAR_GL_SLOT(glGetUniformLocation), 20, nullptr, nullptr},
    {"glUniform1f", KELMAR_GL_SLOT(glUniform1f), 20, nullptr, nullptr},
    {"glUniform2f", KELMAR_GL_SLOT(glUniform2f), 20, nullptr, nullptr},
    {"glUniform3f", KELMAR_GL_SLOT(glUniform3f), 20, nullptr, nullptr},
    {"glUniform4f", KELMAR_GL_SLOT(glUniform4f), 20, nullptr, nullptr},
    {"glUniform1fv", KELMAR_GL_SLOT(glUniform1fv), 20, nullptr, nullptr},
    {"glUniform2fv", KELMAR_GL_SLOT(glUniform2fv), 20, nullptr, nullptr},
    {"glUniform3fv", KELMAR_GL_SLOT(glUniform3fv), 20, nullptr, nullptr},
    {"glUniform4fv", KELMAR_GL_SLOT(glUniform4fv), 20, nullptr, nullptr},
    {"glUniform1i", KELMAR_GL_SLOT(glUniform1i), 20, nullptr, nullptr},
    {"glUniform2i", KELMAR_GL_SLOT(glUniform2i), 20, nullptr, nullptr},
    {"glUniform3i", KELMAR_GL_SLOT(glUniform3i), 20, nullptr, nullptr},
    {"glUniform4i", KELMAR_GL_SLOT(glUniform4i), 20, nullptr, nullptr},
    {"glUniform1ui", KELMAR_GL_SLOT(glUniform1ui), 30, "GL_EXT_gpu_shader4", "glUniform1uiEXT"},
    {"glUniform2ui", KELMAR_GL_SLOT(glUniform2ui), 30, "GL_EXT_gpu_shader4", "glUniform2uiEXT"},
    {"glUniform3ui", KELMAR_GL_SLOT(glUniform3ui), 30, "GL_EXT_gpu_shader4", "glUniform3uiEXT"},
    {"glUniform4ui", KELMAR_GL_SLOT(glUniform4ui), 30, "GL_EXT_gpu_shader4", "glUniform4uiEXT"},
    {"glUniformMatrix2fv", KELMAR_GL_SLOT(glUniformMatrix2fv), 20, nullptr, nullptr},
    {"glUniformMatrix3fv", KELMAR_GL_SLOT(glUniformMatrix3fv), 20, nullptr, nullptr},
    {"glUniformMatrix4fv", KELMAR_GL_SLOT(glUniformMatrix4fv), 20, nullptr, nullptr},
    {"glGetAttribLocation", KELMAR_GL_SLOT(glGetAttribLocation), 20, nullptr, nullptr},
    {"glBindAttribLocation", KELMAR_GL_SLOT(glBindAttribLocation), 20, nullptr, nullptr},
    {"glVertexAttribPointer", KELMAR_GL_SLOT(glVertexAttribPointer), 20, nullptr, nullptr},
    {"glEnableVertexAttribArray", KELMAR_GL_SLOT(glEnableVertexAttribArray), 20, nullptr, nullptr},
    {"glDisableVertexAttribArray", KELMAR_GL_SLOT(glDisableVertexAttribArray), 20, nullptr, nullptr},
    {"glActiveTexture", KELMAR_GL_SLOT(glActiveTexture), 13, "GL_ARB_multitexture", "glActiveTextureARB"},
    // ARB_framebuffer_object brings the unsuffixed name to older contexts.
    {"glGenerateMipmap", KELMAR_GL_SLOT(glGenerateMipmap), 30, "GL_EXT_framebuffer_object",
     "glGenerateMipmapEXT"},
    {"glBlendEquation", KELMAR_GL_SLOT(glBlendEquation), 14, "GL_EXT_blend_minmax", "glBlendEquationEXT"},
    {"glBlendFuncSeparate", KELMAR_GL_SLOT(glBlendFuncSeparate), 14, "GL_EXT_blend_func_separate",
     "glBlendFuncSeparateEXT"},
};
// Fails to compile when rows are added or removed without changing the count 47, the number the
// header's comments also give.
static_assert(sizeof(entrySources) / sizeof(entrySources[0]) == 47, "every entry point has a source");

// The sources for KELMAR_GL_EXTRA_ENTRY_POINTS, kept apart from the 47 counted above.
const EntrySource extraEntrySources[] = {
    {"glDeleteProgram", KELMAR_GL_SLOT(glDeleteProgram), 20, nullptr, nullptr},
};

// True when name appears in the space-separated extension string as a whole word; a null for
// either string gives false.
bool hasExtension(const char* extensions, const char* name) {
    if (!extensions || !name) return false;
    size_t length = std::strlen(name);
    // strstr finds each occurrence in turn, and stepping length characters moves past a partial
    // match. Searching for GL_EXT_blend in "GL_EXT_blend_minmax GL_EXT_blend" first hits the
    // prefix of GL_EXT_blend_minmax, where the next character is '_', and then matches the last
    // word, which ends at the terminator.
    for (const char* p = extensions; (p = std::strstr(p, name)) != nullptr; p += length) {
        bool startsWord = p == extensions || p[-1] == ' ';
        bool endsWord = p[length] == ' ' || p[length] == '\0';
        if (startsWord && endsWord) return true;
    }
    return false;
}

// Chooses the core name when the version suffices, else the suffixed extension name, else null.
// For example, a 1.4 context offering GL_ARB_vertex_buffer_object gets glGenBuffersARB for
// glGenBuffers (version 15).
const char* lookupName(const EntrySource& source, int version, const char* extensions) {
    if (version >= source.version) return source.name;
    // GL_ARB_framebuffer_object exports glGenerateMipmap without a suffix, so below 3.0 it is
    // checked before the EXT fallback.
    if (std::strcmp(source.name, "glGenerateMipmap") == 0 &&
        hasExtension(extensions, "GL_ARB_framebuffer_object"))
        return source.name;
    if (hasExtension(extensions, source.extension)) return source.extensionName;
    return nullptr;
}

} // namespace

// Parses the leading major.minor of GL_VERSION: "2.1.0" gives 21.
int contextVersionGL() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    // OpenGL ES (WebGL) names itself first: "OpenGL ES 3.0 (WebGL 2.0 ...)".
    if (version && std::strncmp(version, "OpenGL ES ", 10) == 0) version += 10;
    // A null string (no current context) or one that does not start with two numbers yields 0,
    // which is below every row's version, so then only extensions can supply entries.
    if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2) return 0;
    return major * 10 + minor;
}

// Needs a current context, since both strings are read from it; every slot is overwritten on each
// call.
void initExtensionsGL() {
    int version = contextVersionGL();
    // Core profiles of 3.1 and later may return null here; hasExtension then answers false and the
    // version alone decides, which covers every row because none requires more than 30.
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // A source that the context offers neither by version nor by extension gets null without any
    // lookup.
    for (const EntrySource& source : entrySources) {
        const char* name = lookupName(source, version, extensions);
        *source.slot = name ? glProcAddress(name) : nullptr;
    }
    // The extra entries go through the same choice.
    for (const EntrySource& source : extraEntrySources) {
        const char* name = lookupName(source, version, extensions);
        *source.slot = name ? glProcAddress(name) : nullptr;
    }
}

// Counts the null slots across both tables, so 0 means every entry point has an address.
int missingEntryPointsGL() {
    int missing = 0;
    for (const EntrySource& source : entrySources)
        missing += *source.slot == nullptr;
    for (const EntrySource& source : extraEntrySources)
        missing += *source.slot == nullptr;
    return missing;
}
