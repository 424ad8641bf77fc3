dsp_bench(lineb_filter_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/lineb_filter_bench.cpp DEPS lineb)
