# Helpers shared by every folder's CMakeLists.txt.
#
# Libraries (each defined by its folder, when it exists):
#   kelmar_core      core/      math, boxes, splines, application interface, audio wrapper, diagnostics switch,
#                               finding the data folder
#   kelmar_platform  gl/        CPU-side pieces both editions share (image readers, World, InputManager)
#   kelmar_gl        gl/        OpenGL backend: SDL window, GL entry points, Renderer, Shader, Texture upload
#   kelmar_headless  headless/  no-GPU backend: same Renderer/Shader/Texture operations, no pixels
#   kelmar_objects   gl/        ObjectApp, ObjectText (draw through whichever backend is linked)
#   kelmar_assets    assets/    Object3D, KeyFrameAnimationsSet, FlatCollideMesh
#   kelmar_game      game/      the underwater game, rooms, code trees, CollisionTools, JsonUtils
#
# Every folder adds itself to the include path of whoever links it (#include "vec3f.h").
# The OpenGL and headless backends share their headers (gl/Renderer.h, gl/ShaderGpu.h,
# gl/TextureGpu.h, under the shared gl/GLShader.h and gl/Texture.h); only the implementation
# differs, so the engine libraries are compiled once and the backend is chosen when a program is
# linked.

# kelmar_link_backend(<target> gl|headless [libs...]): links the given engine libraries with
# the chosen backend and the platform pieces. The engine libraries call the backend and the
# backend calls back into the platform pieces, so the linker rescans them as one group.
function(kelmar_link_backend target backend)
  set(libs)
  foreach(lib kelmar_${backend} kelmar_platform kelmar_core)
    if(TARGET ${lib})
      list(APPEND libs ${lib})
    endif()
  endforeach()
  # The engine libraries stay outside the group: they link the platform pieces themselves,
  # and a group holding both would depend on itself.
  set(engine ${ARGN})
  if(engine)
    list(REMOVE_ITEM engine ${libs})
  endif()
  string(REPLACE ";" "," group "${libs}")
  target_link_libraries(${target} PRIVATE ${engine} "$<LINK_GROUP:RESCAN,${group}>")
endfunction()

# kelmar_windows_icon(<target>): on Windows the program carries the game's icon
# (data/kelmar-icon.png, as the Linux desktop entry shows it) as its first icon resource, which
# Explorer and the taskbar show and the windows' class takes (gl/Win32Window.cpp). Elsewhere it
# does nothing. The resource script is written at configure time (the PNG's size and sides go
# into its icon directory) and compiled by windres when the PNG changes.
function(kelmar_windows_icon target)
  if(NOT WIN32)
    return()
  endif()
  set(png ${PROJECT_SOURCE_DIR}/data/kelmar-icon.png)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${png})
  file(SIZE ${png} KELMAR_ICON_BYTES)
  # The PNG header's width and height (bytes 16 to 23, big-endian); an icon directory keeps
  # each side in one byte, 0 standing for 256.
  file(READ ${png} header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 32 8 widthHex)
  string(SUBSTRING "${header}" 40 8 heightHex)
  math(EXPR width "0x${widthHex}")
  math(EXPR height "0x${heightHex}")
  if(width GREATER 256 OR height GREATER 256)
    message(FATAL_ERROR "${png}: ${width} x ${height} pixels; a Windows icon is at most 256 x 256")
  endif()
  math(EXPR KELMAR_ICON_SIDES "(${width} % 256) + (${height} % 256) * 256")
  set(KELMAR_ICON_PNG ${png})
  set(rc ${CMAKE_BINARY_DIR}/kelmar-icon.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/kelmar-icon.rc.in ${rc} @ONLY)
  set(object ${CMAKE_CURRENT_BINARY_DIR}/${target}-icon.o)
  add_custom_command(OUTPUT ${object}
    COMMAND ${CMAKE_RC_COMPILER} -O coff -i ${rc} -o ${object}
    DEPENDS ${rc} ${png}
    COMMENT "The game's icon for ${target}")
  target_sources(${target} PRIVATE ${object})
endfunction()

# kelmar_test(<name> LABEL unit|gl|win [BACKEND gl|headless] SOURCES ... [LIBS ...])
# One GoogleTest executable, its cases registered with CTest under the label.
function(kelmar_test name)
  cmake_parse_arguments(T "" "LABEL;BACKEND" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
  if(T_BACKEND)
    kelmar_link_backend(${name} ${T_BACKEND} ${T_LIBS})
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} kelmar_core)
  endif()
  target_compile_definitions(${name} PRIVATE KELMAR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES LABELS ${T_LABEL} ENVIRONMENT "SDL_AUDIODRIVER=dummy"
    DISCOVERY_TIMEOUT 60)
endfunction()

# kelmar_benchmark(<name> [BACKEND gl|headless] SOURCES ... [LIBS ...])
function(kelmar_benchmark name)
  cmake_parse_arguments(B "" "BACKEND" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark benchmark::benchmark_main)
  if(B_BACKEND)
    kelmar_link_backend(${name} ${B_BACKEND} ${B_LIBS})
  else()
    target_link_libraries(${name} PRIVATE ${B_LIBS} kelmar_core)
  endif()
  target_compile_definitions(${name} PRIVATE KELMAR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()

include(GoogleTest)
