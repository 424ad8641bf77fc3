dsp_bench(gdi_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/gdi_bench.cpp DEPS bench_gui_main platform_gdi)
