dsp_bench(output_page_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/output_page_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/HostBenchMain.cpp DEPS pages model resources platform_host)
