# `cmake --install` and `cpack`: the programs go to bin/, the data tree to share/kelmar/data (the
# game looks for it there, beside its own folder), and a desktop entry with its icon to the
# places Linux desktops read. cpack makes a Debian package of the same files.
include(GNUInstallDirs)

set(kelmar_programs)
foreach(program kelmargl kelmar-replay kelmar-replay-headless kelmar-check)
  if(TARGET ${program})
    list(APPEND kelmar_programs ${program})
  endif()
endforeach()
install(TARGETS ${kelmar_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
# The game finds its data as bin/../share/kelmar/data (core/DataFolder.cpp).
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data DESTINATION ${CMAKE_INSTALL_DATADIR}/kelmar COMPONENT game)
install(FILES ${PROJECT_SOURCE_DIR}/dist/kelmar.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
  COMPONENT game)
install(FILES ${PROJECT_SOURCE_DIR}/data/kelmar-icon.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/192x192/apps RENAME kelmar.png COMPONENT game)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelmar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Kelmar developers <kelmar@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Kelmar, an underwater adventure: swim through rooms, collect keys, open the vault")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The build keeps its debug information; the package does not need it.
set(CPACK_STRIP_FILES ON)
# The shared libraries the programs link come from dpkg-shlibdeps (libsdl2, libpng16, libgl1,
# zlib, the C++ runtime); Mesa's drivers are named because OpenGL is loaded through libGL at run time.
set(CPACK_DEBIAN_GAME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "libgl1, libgl1-mesa-dri")

# Two packages: the game (kelmar) and the engine for programs of their own (libkelmar-dev:
# headers, static libraries, CMake package, kelmar.pc; cmake/Install.cmake).
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME kelmar)
if(KELMAR_INSTALL)
  list(APPEND CPACK_COMPONENTS_ALL dev)
  set(CPACK_DEBIAN_DEV_PACKAGE_NAME libkelmar-dev)
  set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
  set(CPACK_COMPONENT_DEV_DESCRIPTION "Kelmar engine: headers, static libraries, CMake package and pkg-config file")
  # What a program on the engine compiles and links against besides the engine itself.
  set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libsdl2-dev, libgl-dev, libpng-dev, zlib1g-dev, rapidjson-dev")
endif()
include(CPack)
