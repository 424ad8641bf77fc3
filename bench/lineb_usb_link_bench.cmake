dsp_bench(lineb_usb_link_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/lineb_usb_link_bench.cpp DEPS lineb_ui link dspsim)
