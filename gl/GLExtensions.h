// OpenGL edition only: needs OpenGL.
#pragma once

// The OpenGL functions beyond version 1.1 that the engine calls, as process-wide function
// pointers filled by initExtensionsGL() once a context is current. The system GL library
// exports functions with the very same names, so the pointers live under a prefix and a macro
// gives each its OpenGL name: code simply calls glGenBuffers(...).

#ifdef _WIN32
#include <windows.h>
#endif
#include <GL/gl.h>
#include <GL/glext.h>

#define KELMAR_GL_ENTRY_POINTS(X)                                                                            \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                                                                     \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                                                               \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                                                                     \
    X(PFNGLBUFFERDATAPROC, glBufferData)                                                                     \
    X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                                                               \
    X(PFNGLCREATESHADERPROC, glCreateShader)                                                                 \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                                                                 \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                                               \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                                                                 \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                                                               \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                                                   \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                                                                 \
    X(PFNGLDETACHSHADERPROC, glDetachShader)                                                                 \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                                                   \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                                                 \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                                                                     \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                                                       \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                                                         \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                                                     \
    X(PFNGLUNIFORM1FPROC, glUniform1f)                                                                       \
    X(PFNGLUNIFORM2FPROC, glUniform2f)                                                                       \
    X(PFNGLUNIFORM3FPROC, glUniform3f)                                                                       \
    X(PFNGLUNIFORM4FPROC, glUniform4f)                                                                       \
    X(PFNGLUNIFORM1FVPROC, glUniform1fv)                                                                     \
    X(PFNGLUNIFORM2FVPROC, glUniform2fv)                                                                     \
    X(PFNGLUNIFORM3FVPROC, glUniform3fv)                                                                     \
    X(PFNGLUNIFORM4FVPROC, glUniform4fv)                                                                     \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                                                                       \
    X(PFNGLUNIFORM2IPROC, glUniform2i)                                                                       \
    X(PFNGLUNIFORM3IPROC, glUniform3i)                                                                       \
    X(PFNGLUNIFORM4IPROC, glUniform4i)                                                                       \
    X(PFNGLUNIFORM1UIPROC, glUniform1ui)                                                                     \
    X(PFNGLUNIFORM2UIPROC, glUniform2ui)                                                                     \
    X(PFNGLUNIFORM3UIPROC, glUniform3ui)                                                                     \
    X(PFNGLUNIFORM4UIPROC, glUniform4ui)                                                                     \
    X(PFNGLUNIFORMMATRIX2FVPROC, glUniformMatrix2fv)                                                         \
    X(PFNGLUNIFORMMATRIX3FVPROC, glUniformMatrix3fv)                                                         \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                                                         \
    X(PFNGLGETATTRIBLOCATIONPROC, glGetAttribLocation)                                                       \
    X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation)                                                     \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                                                   \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)                                           \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, glDisableVertexAttribArray)                                         \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                                                               \
    X(PFNGLGENERATEMIPMAPPROC, glGenerateMipmap)                                                             \
    X(PFNGLBLENDEQUATIONPROC, glBlendEquation)                                                               \
    X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)

// Loaded alongside: a Shader deletes its program when it is destroyed.
#define KELMAR_GL_EXTRA_ENTRY_POINTS(X) X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)

#define KELMAR_GL_DECLARE_ENTRY_POINT(type, name) extern type kelmar_##name;
KELMAR_GL_ENTRY_POINTS(KELMAR_GL_DECLARE_ENTRY_POINT)
KELMAR_GL_EXTRA_ENTRY_POINTS(KELMAR_GL_DECLARE_ENTRY_POINT)
#undef KELMAR_GL_DECLARE_ENTRY_POINT

#define glGenBuffers kelmar_glGenBuffers
#define glDeleteBuffers kelmar_glDeleteBuffers
#define glBindBuffer kelmar_glBindBuffer
#define glBufferData kelmar_glBufferData
#define glBufferSubData kelmar_glBufferSubData
#define glCreateShader kelmar_glCreateShader
#define glDeleteShader kelmar_glDeleteShader
#define glCreateProgram kelmar_glCreateProgram
#define glShaderSource kelmar_glShaderSource
#define glCompileShader kelmar_glCompileShader
#define glGetShaderiv kelmar_glGetShaderiv
#define glAttachShader kelmar_glAttachShader
#define glDetachShader kelmar_glDetachShader
#define glLinkProgram kelmar_glLinkProgram
#define glGetProgramiv kelmar_glGetProgramiv
#define glUseProgram kelmar_glUseProgram
#define glGetProgramInfoLog kelmar_glGetProgramInfoLog
#define glGetShaderInfoLog kelmar_glGetShaderInfoLog
#define glGetUniformLocation kelmar_glGetUniformLocation
#define glUniform1f kelmar_glUniform1f
#define glUniform2f kelmar_glUniform2f
#define glUniform3f kelmar_glUniform3f
#define glUniform4f kelmar_glUniform4f
#define glUniform1fv kelmar_glUniform1fv
#define glUniform2fv kelmar_glUniform2fv
#define glUniform3fv kelmar_glUniform3fv
#define glUniform4fv kelmar_glUniform4fv
#define glUniform1i kelmar_glUniform1i
#define glUniform2i kelmar_glUniform2i
#define glUniform3i kelmar_glUniform3i
#define glUniform4i kelmar_glUniform4i
#define glUniform1ui kelmar_glUniform1ui
#define glUniform2ui kelmar_glUniform2ui
#define glUniform3ui kelmar_glUniform3ui
#define glUniform4ui kelmar_glUniform4ui
#define glUniformMatrix2fv kelmar_glUniformMatrix2fv
#define glUniformMatrix3fv kelmar_glUniformMatrix3fv
#define glUniformMatrix4fv kelmar_glUniformMatrix4fv
#define glGetAttribLocation kelmar_glGetAttribLocation
#define glBindAttribLocation kelmar_glBindAttribLocation
#define glVertexAttribPointer kelmar_glVertexAttribPointer
#define glEnableVertexAttribArray kelmar_glEnableVertexAttribArray
#define glDisableVertexAttribArray kelmar_glDisableVertexAttribArray
#define glActiveTexture kelmar_glActiveTexture
#define glGenerateMipmap kelmar_glGenerateMipmap
#define glBlendEquation kelmar_glBlendEquation
#define glBlendFuncSeparate kelmar_glBlendFuncSeparate
#define glDeleteProgram kelmar_glDeleteProgram

// The address of a GL function of the current context, from the window's layer
// (SDL_GL_GetProcAddress, or wglGetProcAddress and opengl32's own exports on Windows).
void* glProcAddress(const char* name);

// Fills the 47 entry points for the current context. Which ones the context offers is
// decided from its version and extension strings, not from the lookup result (the lookup
// returns something even for names the driver lacks): one the context does not offer stays
// null. On a 2.1 context the mipmap generator comes from the framebuffer-object extension.
void initExtensionsGL();

// How many of the 47 entry points (and the extra ones) the current context does not offer (0 on 3.0 and
// later).
int missingEntryPointsGL();

// The context's version as major * 10 + minor (30 for 3.0, 21 for 2.1), 0 with no context.
int contextVersionGL();
