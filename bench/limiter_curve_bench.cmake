dsp_bench(limiter_curve_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/limiter_curve_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/HostBenchMain.cpp DEPS controls resources platform_host)
