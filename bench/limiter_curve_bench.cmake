dsp_bench(limiter_curve_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/limiter_curve_bench.cpp DEPS bench_host_main controls resources platform_host)
