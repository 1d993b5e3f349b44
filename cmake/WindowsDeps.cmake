# Libraries of the Windows cross-build that Debian does not ship for mingw:
# - libpng, built from Debian's libpng1.6 source package (scripts/setup-windows-deps fetches
#   it) on the first configure, installed under the build tree;
# - GoogleTest, from Debian's googletest sources;
# - rapidjson is header-only: its headers are copied next to libpng so that the build never
#   puts the host's /usr/include on the cross compiler's path.
# zlib comes from Debian's mingw package.
set(KELMAR_WINDOWS_DEPS ${CMAKE_BINARY_DIR}/windows-deps)
set(KELMAR_PNG_SOURCE_ROOT /usr/src/kelmar-windows CACHE PATH "Folder holding the unpacked libpng1.6 source package")
# The toolchain's own sysroot: 32-bit (i686) or 64-bit (x86_64).
set(KELMAR_ZLIB_LIBRARY ${CMAKE_FIND_ROOT_PATH}/lib/libz.a)
set(KELMAR_ZLIB_INCLUDE ${CMAKE_FIND_ROOT_PATH}/include)

if(NOT EXISTS ${KELMAR_WINDOWS_DEPS}/lib/libpng16.a)
  file(GLOB png_sources LIST_DIRECTORIES true ${KELMAR_PNG_SOURCE_ROOT}/libpng1.6-*)
  list(FILTER png_sources INCLUDE REGEX "libpng1\\.6-[0-9.]+$")
  if(NOT png_sources)
    message(FATAL_ERROR "libpng source package not found in ${KELMAR_PNG_SOURCE_ROOT}: run scripts/setup-windows-deps")
  endif()
  list(GET png_sources 0 png_source)
  message(STATUS "Building libpng for Windows from ${png_source}")
  set(png_build ${CMAKE_BINARY_DIR}/windows-deps-build/libpng)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${png_source} -B ${png_build} -G Ninja
      -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=Release
      -DCMAKE_INSTALL_PREFIX=${KELMAR_WINDOWS_DEPS}
      -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
      -DZLIB_LIBRARY=${KELMAR_ZLIB_LIBRARY} -DZLIB_INCLUDE_DIR=${KELMAR_ZLIB_INCLUDE}
      -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON
    OUTPUT_QUIET RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "libpng for Windows: configure failed (${png_build})")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${png_build} --target install -j 2
    OUTPUT_QUIET RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "libpng for Windows: build failed (${png_build})")
  endif()
endif()

set(PNG_LIBRARY ${KELMAR_WINDOWS_DEPS}/lib/libpng16.a CACHE FILEPATH "" FORCE)
set(PNG_PNG_INCLUDE_DIR ${KELMAR_WINDOWS_DEPS}/include CACHE PATH "" FORCE)
set(ZLIB_LIBRARY ${KELMAR_ZLIB_LIBRARY} CACHE FILEPATH "" FORCE)
set(ZLIB_INCLUDE_DIR ${KELMAR_ZLIB_INCLUDE} CACHE PATH "" FORCE)

file(COPY /usr/include/rapidjson DESTINATION ${KELMAR_WINDOWS_DEPS}/include)
set(RAPIDJSON_INCLUDE_DIR ${KELMAR_WINDOWS_DEPS}/include CACHE PATH "" FORCE)

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
