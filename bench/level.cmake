# POSIX only: the copy of the level folder is named after the process id.
if(TARGET kelmar_game AND TARGET kelmar_headless AND NOT WIN32)
  kelmar_benchmark(bench_level BACKEND headless SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/LevelBench.cpp LIBS kelmar_game)
endif()
