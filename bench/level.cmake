if(TARGET kelmar_game AND TARGET kelmar_headless)
  kelmar_benchmark(bench_level BACKEND headless SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/LevelBench.cpp LIBS kelmar_game)
endif()
