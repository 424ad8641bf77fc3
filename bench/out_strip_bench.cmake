dsp_bench(out_strip_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/out_strip_bench.cpp DEPS bench_host_main pages model resources platform_host)
