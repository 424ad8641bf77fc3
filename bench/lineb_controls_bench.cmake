dsp_bench(lineb_controls_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/lineb_controls_bench.cpp
  DEPS bench_host_main lineb_ui platform_host)
