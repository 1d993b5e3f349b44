# The web edition: Debian's Emscripten (offline; its ports are never used). zlib and libpng are
# built by scripts/web into build/web-deps before the first configure (cmake/WebDeps.cmake).
set(EMSCRIPTEN_ROOT_PATH /usr/share/emscripten)
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
# The programs link their libraries as a rescanned group (kelmar_link_backend); wasm-ld takes
# the same flags as GNU ld for it.
set(CMAKE_CXX_LINK_GROUP_USING_RESCAN "LINKER:--start-group" "LINKER:--end-group")
set(CMAKE_CXX_LINK_GROUP_USING_RESCAN_SUPPORTED TRUE)
