dsp_bench(graph_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/graph_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/HostBenchMain.cpp DEPS controls resources platform_host)
