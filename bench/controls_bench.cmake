dsp_bench(controls_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/controls_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/HostBenchMain.cpp DEPS controls platform_host)
