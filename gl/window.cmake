# Shell, window, input, GL entry points, Renderer and Shader.
# CPU-side pieces shared by every backend:
list(APPEND platform_sources
  ${CMAKE_CURRENT_LIST_DIR}/InputManager.cpp)
# The SDL2 + OpenGL backend:
list(APPEND gl_sources
  ${CMAKE_CURRENT_LIST_DIR}/AudioEngineSDL.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GLExtensions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GLShaderCommon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GLShader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Renderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Shell.cpp
  ${CMAKE_CURRENT_LIST_DIR}/glwindow.cpp)
