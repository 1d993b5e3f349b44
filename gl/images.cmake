# Image readers, textures and World.
list(APPEND platform_sources
  ${CMAKE_CURRENT_LIST_DIR}/Image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/World.cpp)
# The Direct3D 12 edition has its own Texture (d3d12/Texture.cpp).
if(NOT KELMAR_D3D12)
  list(APPEND platform_sources ${CMAKE_CURRENT_LIST_DIR}/Texture.cpp)
endif()
# The OpenGL upload, filtering, wrapping and binding of Texture:
list(APPEND gl_sources
  ${CMAKE_CURRENT_LIST_DIR}/TextureGL.cpp)
