dsp_bench(lineb_model_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/lineb_model_bench.cpp DEPS lineb)
