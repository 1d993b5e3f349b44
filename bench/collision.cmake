# The collision-mesh builder against its literal reference (kept with the tests) on the golden
# room and on a 40-box stress room.
if(TARGET kelmar_collision)
  kelmar_benchmark(bench_collision BACKEND headless
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/CollisionBench.cpp ${PROJECT_SOURCE_DIR}/tests/collision/ReferenceBuilder.cpp
    LIBS kelmar_collision kelmar_assets)
  target_include_directories(bench_collision PRIVATE ${PROJECT_SOURCE_DIR}/tests/collision)
endif()
