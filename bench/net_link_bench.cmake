dsp_bench(net_link_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/net_link_bench.cpp DEPS link dspsim)
