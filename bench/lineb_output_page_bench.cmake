dsp_bench(lineb_output_page_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/lineb_output_page_bench.cpp
  DEPS bench_host_main lineb_ui platform_host)
