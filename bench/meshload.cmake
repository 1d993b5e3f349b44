if(TARGET kelmar_assets AND TARGET kelmar_headless)
  kelmar_benchmark(bench_meshload BACKEND headless SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/MeshLoadBench.cpp LIBS kelmar_assets)
endif()
