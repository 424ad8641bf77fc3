dsp_bench(bit_button_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/bit_button_bench.cpp DEPS controls resources platform_host)
