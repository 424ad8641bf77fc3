dsp_bench(input_page_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/input_page_bench.cpp DEPS bench_host_main pages shell model resources platform_host)
