dsp_bench(controls_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/controls_bench.cpp DEPS bench_host_main controls platform_host)
