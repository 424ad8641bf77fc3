dsp_bench(report_export_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/report_export_bench.cpp
          DEPS bench_gui_main grid lineb_ui resources platform_host)
