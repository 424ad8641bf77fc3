dsp_bench(view_transfers_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/view_transfers_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/GuiBenchMain.cpp DEPS shell dspsim)
