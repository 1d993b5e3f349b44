# The room editor's collision-mesh refresh: one box of a 200-box room moved, box by box against
# the whole rebuild.
if(TARGET kelmar_collision)
  kelmar_benchmark(bench_collision_edit BACKEND headless
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/CollisionEditBench.cpp
    LIBS kelmar_collision kelmar_assets)
  target_include_directories(bench_collision_edit PRIVATE ${PROJECT_SOURCE_DIR}/tests/collision)
endif()
