# Each editor connected to dspsim (a process of its own) and left alone.
dsp_bench(idle_cpu_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/idle_cpu_bench.cpp DEPS Threads::Threads)
target_compile_definitions(idle_cpu_bench PRIVATE QE305_EXE="$<TARGET_FILE:dsp_qe305>"
                                                  W740_EXE="$<TARGET_FILE:w740_app>"
                                                  DSP827_EXE="$<TARGET_FILE:dsp827>"
                                                  DSP827A_EXE="$<TARGET_FILE:dsp827a>"
                                                  DSP827A2_EXE="$<TARGET_FILE:dsp827a2>"
                                                  DSPSIM_EXE="$<TARGET_FILE:dspsim_tool>")
add_dependencies(idle_cpu_bench dsp_qe305 w740_app dsp827 dsp827a dsp827a2 dspsim_tool)
