dsp_bench(lineb_form_links_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/lineb_form_links_bench.cpp
  DEPS bench_gui_main lineb_ui dspsim)
