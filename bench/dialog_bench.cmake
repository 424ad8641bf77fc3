dsp_bench(dialog_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialog_bench.cpp DEPS bench_host_main platform_host)
