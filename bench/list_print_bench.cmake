dsp_bench(list_print_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/list_print_bench.cpp DEPS grid platform_host)
