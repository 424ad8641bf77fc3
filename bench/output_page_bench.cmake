dsp_bench(output_page_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/output_page_bench.cpp DEPS bench_host_main w740_ui pages model resources platform_host)
