dsp_bench(usb_link_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/usb_link_bench.cpp DEPS link dspsim)
