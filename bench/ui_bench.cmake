dsp_bench(ui_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui_bench.cpp DEPS bench_host_main platform_host)
