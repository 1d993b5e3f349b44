# POSIX only: the loaders' console lines are silenced with dup2 while it runs.
if(TARGET kelmar_game AND TARGET kelmar_headless AND NOT WIN32)
  kelmar_benchmark(bench_level BACKEND headless SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/LevelBench.cpp LIBS kelmar_game)
endif()
