# Resident memory of the OpenGL game over many F4 reloads (needs a display: run it under
# xvfb-run).
if(TARGET kelmar_game AND TARGET kelmar_gl)
  kelmar_benchmark(bench_reload_gl BACKEND gl SOURCES ${CMAKE_CURRENT_LIST_DIR}/ReloadBench.cpp
    LIBS kelmar_game kelmar_collision kelmar_objects kelmar_assets)
endif()
