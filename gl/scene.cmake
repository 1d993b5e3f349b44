# Placed objects and bitmap text.
list(APPEND scene_sources
  ${CMAKE_CURRENT_LIST_DIR}/ObjectApp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObjectText.cpp)
