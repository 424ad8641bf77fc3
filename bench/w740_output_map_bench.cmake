dsp_bench(w740_output_map_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/w740_output_map_bench.cpp
          DEPS bench_host_main w740_ui shell)
