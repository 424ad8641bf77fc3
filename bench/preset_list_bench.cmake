dsp_bench(preset_list_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/preset_list_bench.cpp DEPS bench_host_main shell resources platform_host)
