# The engine for programs of their own (the libkelmar-dev package): headers under
# include/kelmar, the static libraries, the CMake package (find_package(Kelmar)) and kelmar.pc.
include(CMakePackageConfigHelpers)

# The interface headers, in one folder: their names stay as in the tree ("vec3f.h", "Shell.h").
# The editor's and the checker's headers stay out: they belong to the game's programs.
foreach(folder core gl assets game scenes)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${folder}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kelmar
    COMPONENT dev FILES_MATCHING PATTERN "*.h")
endforeach()

# The engine's bitmap font and the unlit shader that draws it: what a program needs for a line
# of text (ObjectText).
install(FILES ${PROJECT_SOURCE_DIR}/data/font.bmp.fnt DESTINATION ${CMAKE_INSTALL_DATADIR}/kelmar/engine
  COMPONENT dev)
install(FILES ${PROJECT_SOURCE_DIR}/data/shaders/basic-fixed.vert ${PROJECT_SOURCE_DIR}/data/shaders/basic-fixed.frag
  DESTINATION ${CMAKE_INSTALL_DATADIR}/kelmar/engine/shaders COMPONENT dev)

set(kelmar_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Kelmar)
install(TARGETS ${KELMAR_EXPORTED_TARGETS} EXPORT KelmarTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
install(EXPORT KelmarTargets NAMESPACE Kelmar:: DESTINATION ${kelmar_cmake_dir} COMPONENT dev)

set(KELMAR_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/kelmar/engine)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/KelmarConfig.cmake.in
  ${PROJECT_BINARY_DIR}/KelmarConfig.cmake INSTALL_DESTINATION ${kelmar_cmake_dir}
  PATH_VARS KELMAR_INSTALL_DATA_DIR)
# Below 1.0 a minor version may change the interface: 0.1 accepts 0.1.x only.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/KelmarConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/KelmarConfig.cmake ${PROJECT_BINARY_DIR}/KelmarConfigVersion.cmake
  DESTINATION ${kelmar_cmake_dir} COMPONENT dev)

# pkg-config: kelmar (OpenGL backend) and kelmar-headless, each the whole engine. The prefix is
# found from the file's own place, so an install under any --prefix (or DESTDIR) holds.
file(RELATIVE_PATH KELMAR_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
foreach(backend gl headless)
  set(KELMAR_PC_BACKEND ${backend})
  if(backend STREQUAL gl)
    set(pc_name kelmar)
    set(KELMAR_PC_REQUIRES "sdl2 gl libpng zlib RapidJSON")
  else()
    set(pc_name kelmar-headless)
    set(KELMAR_PC_REQUIRES "libpng zlib RapidJSON")
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/kelmar.pc.in ${PROJECT_BINARY_DIR}/${pc_name}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${pc_name}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)
endforeach()
