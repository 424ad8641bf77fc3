dsp_bench(level_page_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/level_page_bench.cpp DEPS bench_host_main pages model resources platform_host)
