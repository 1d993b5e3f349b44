# Per-frame costs of the platform layer that do not need a GPU: the uniform lookup behind
# every send, and one poll of the input pad.
if(TARGET kelmar_headless)
  kelmar_benchmark(bench_platform BACKEND headless SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/PlatformBench.cpp)
endif()
