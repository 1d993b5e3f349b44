kelmar_benchmark(bench_geometry SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/GeometryBench.cpp)
