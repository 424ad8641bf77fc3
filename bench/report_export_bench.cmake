dsp_bench(report_export_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/report_export_bench.cpp
          ${CMAKE_CURRENT_LIST_DIR}/GuiBenchMain.cpp DEPS grid resources platform_host)
