# Image readers, textures and World.
list(APPEND platform_sources
  ${CMAKE_CURRENT_LIST_DIR}/Image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Texture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/World.cpp)
# The OpenGL upload, filtering, wrapping and binding of Texture:
list(APPEND gl_sources
  ${CMAKE_CURRENT_LIST_DIR}/TextureGL.cpp)
