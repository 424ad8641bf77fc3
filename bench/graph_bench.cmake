dsp_bench(graph_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/graph_bench.cpp DEPS bench_host_main controls w740 resources platform_host)
