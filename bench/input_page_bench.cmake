dsp_bench(input_page_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/input_page_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/HostBenchMain.cpp DEPS pages shell model resources platform_host)
