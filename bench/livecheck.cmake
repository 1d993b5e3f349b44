# The room editor's live check after an edit, on the biggest shipped room. POSIX only: the copy of
# the level folder is named after the process id.
if(TARGET kelmar_editor AND TARGET kelmar_headless AND NOT WIN32)
  kelmar_benchmark(bench_live_check BACKEND headless
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/LiveCheckBench.cpp
    LIBS kelmar_editor kelmar_check kelmar_game)
endif()
