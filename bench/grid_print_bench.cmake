dsp_bench(grid_print_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/grid_print_bench.cpp DEPS grid platform_host resources)
