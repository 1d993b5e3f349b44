# Kelmar as a library for projects outside this tree: the namespaced targets a program links
# (Kelmar::core ... Kelmar::scenes, and Kelmar::gl or Kelmar::headless for the backend), the
# same from add_subdirectory, FetchContent and the installed package (cmake/Install.cmake).

include(GNUInstallDirs)

# The engine libraries a program outside the tree may link, in the order they stack.
set(KELMAR_PUBLIC_LIBRARIES core platform assets objects collision game scenes)

# The engine's own files a program may use (the bitmap font, the unlit shader): the tree's data/
# here, share/kelmar/engine once installed (KelmarConfig.cmake sets it there).
set(KELMAR_DATA_DIR ${PROJECT_SOURCE_DIR}/data CACHE INTERNAL "The folder of the engine's font and shaders")

# kelmar_own_options(): warnings and exact float evaluation on every target Kelmar defines, and
# on none of a parent project's. The collision-mesh builder decides cut points by exact
# equality, so a fused multiply-add would change the cached meshes from machine to machine; the
# meshes and boxes the other libraries compute feed it, so every library keeps the rule.
function(kelmar_own_options)
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
        target_compile_options(${target} PRIVATE -Wall -Wextra -ffp-contract=off)
      endif()
    endforeach()
  endwhile()
endfunction()

# kelmar_public_targets(): the Kelmar:: names, and include paths that hold in the build tree
# and, once installed, point at include/kelmar.
function(kelmar_public_targets)
  set(exported)
  foreach(name ${KELMAR_PUBLIC_LIBRARIES} gl headless)
    if(NOT TARGET kelmar_${name})
      continue()
    endif()
    list(APPEND exported kelmar_${name})
    get_target_property(dirs kelmar_${name} INTERFACE_INCLUDE_DIRECTORIES)
    set(wrapped)
    foreach(dir ${dirs})
      if(dir MATCHES "^${PROJECT_SOURCE_DIR}/|^${PROJECT_BINARY_DIR}/")
        list(APPEND wrapped "$<BUILD_INTERFACE:${dir}>")
      else()
        list(APPEND wrapped "${dir}")
      endif()
    endforeach()
    list(APPEND wrapped "$<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/kelmar>")
    set_target_properties(kelmar_${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${wrapped}")
    if(name IN_LIST KELMAR_PUBLIC_LIBRARIES)
      set_target_properties(kelmar_${name} PROPERTIES EXPORT_NAME ${name})
      add_library(Kelmar::${name} ALIAS kelmar_${name})
    else()
      # A backend: the engine libraries call it and it calls back into the platform pieces, so
      # the linker rescans the three as one group (as kelmar_link_backend does in the tree).
      # Kelmar::gl and Kelmar::headless carry that group for whoever links them.
      set_target_properties(kelmar_${name} PROPERTIES EXPORT_NAME ${name}_library)
      add_library(kelmar_${name}_backend INTERFACE)
      set_target_properties(kelmar_${name}_backend PROPERTIES EXPORT_NAME ${name})
      # The installed package names the group's members by their exported names.
      target_link_libraries(kelmar_${name}_backend INTERFACE
        "$<BUILD_INTERFACE:$<LINK_GROUP:RESCAN,kelmar_${name},kelmar_platform,kelmar_core>>"
        "$<INSTALL_INTERFACE:$<LINK_GROUP:RESCAN,Kelmar::${name}_library,Kelmar::platform,Kelmar::core>>")
      add_library(Kelmar::${name} ALIAS kelmar_${name}_backend)
      list(APPEND exported kelmar_${name}_backend)
    endif()
  endforeach()
  set(KELMAR_EXPORTED_TARGETS ${exported} PARENT_SCOPE)
endfunction()
