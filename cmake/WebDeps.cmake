# Libraries of the web build: zlib and libpng built with emcc from Debian's source packages, and
# a copy of rapidjson's headers, all in build/web-deps (scripts/web makes them).
set(KELMAR_WEB_DEPS ${PROJECT_SOURCE_DIR}/build/web-deps)
if(NOT EXISTS ${KELMAR_WEB_DEPS}/lib/libpng16.a)
  message(FATAL_ERROR "${KELMAR_WEB_DEPS}/lib/libpng16.a is missing: run scripts/web")
endif()
set(PNG_LIBRARY ${KELMAR_WEB_DEPS}/lib/libpng16.a CACHE FILEPATH "" FORCE)
set(PNG_PNG_INCLUDE_DIR ${KELMAR_WEB_DEPS}/include CACHE PATH "" FORCE)
set(ZLIB_LIBRARY ${KELMAR_WEB_DEPS}/lib/libz.a CACHE FILEPATH "" FORCE)
set(ZLIB_INCLUDE_DIR ${KELMAR_WEB_DEPS}/include CACHE PATH "" FORCE)
set(RAPIDJSON_INCLUDE_DIR ${KELMAR_WEB_DEPS}/include CACHE PATH "" FORCE)

# Every program: WebGL 2 (the shaders stay GLSL ES 1.00, see docs/web.md), a heap that
# grows, the file system the data package (kelmar-data.js) fills before main, IDBFS (the page
# keeps the settings folder in the browser's storage with it), and the page's hooks. malloc and
# free are kept for the GL library's strings (Debian's 3.1.6 drops them otherwise).
set(KELMAR_WEB_LINK_OPTIONS
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1
  -lidbfs.js -sENVIRONMENT=web -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  "-sEXPORTED_RUNTIME_METHODS=FS")

# rapidjson's member iterators compare in a way clang (emcc) calls ambiguous under C++20; the
# comparison is the intended one (the fuzz preset, also clang, says the same).
add_compile_options(-Wno-ambiguous-reversed-operator)
