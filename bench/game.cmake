# The game's frame update, collision response and start-up without a GPU (bench_game), and a
# whole frame drawn by OpenGL at 1280 x 720 (bench_game_gl, needs a display: run it under
# xvfb-run to measure Mesa's software renderer).
if(TARGET kelmar_game AND TARGET kelmar_headless)
  kelmar_benchmark(bench_game BACKEND headless SOURCES ${CMAKE_CURRENT_LIST_DIR}/GameBench.cpp
    LIBS kelmar_game kelmar_collision kelmar_objects kelmar_assets)
endif()
if(TARGET kelmar_game AND TARGET kelmar_gl)
  kelmar_benchmark(bench_game_gl BACKEND gl SOURCES ${CMAKE_CURRENT_LIST_DIR}/GameFrameBench.cpp
    LIBS kelmar_game kelmar_collision kelmar_objects kelmar_assets)
endif()
