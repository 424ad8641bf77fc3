dsp_bench(dialog_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialog_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/HostBenchMain.cpp DEPS platform_host)
