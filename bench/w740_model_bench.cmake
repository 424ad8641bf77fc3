dsp_bench(w740_model_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/w740_model_bench.cpp DEPS w740)
