dsp_bench(lineb_engine_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/lineb_engine_bench.cpp DEPS lineb)
