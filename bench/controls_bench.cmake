dsp_bench(controls_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/controls_bench.cpp DEPS controls platform_host)
