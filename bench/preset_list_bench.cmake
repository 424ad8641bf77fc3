dsp_bench(preset_list_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/preset_list_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/HostBenchMain.cpp DEPS shell resources platform_host)
