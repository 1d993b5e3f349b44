# POSIX only: the copy of the level folder is named after the process id.
if(TARGET kelmar_editor AND TARGET kelmar_headless AND NOT WIN32)
  kelmar_benchmark(bench_room_edit BACKEND headless SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/RoomEditBench.cpp LIBS kelmar_editor)
endif()
