dsp_bench(lineb_upgrade_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/lineb_upgrade_bench.cpp DEPS lineb_ui link dspsim)
