dsp_bench(grid_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/grid_bench.cpp DEPS grid resources platform_host)
