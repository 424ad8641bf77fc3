dsp_bench(out_strip_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/out_strip_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/HostBenchMain.cpp DEPS pages model resources platform_host)
