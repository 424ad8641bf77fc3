dsp_bench(view_transfers_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/view_transfers_bench.cpp DEPS bench_gui_main shell dspsim)
