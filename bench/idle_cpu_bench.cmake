# Each editor connected to dspsim (a process of its own) and left alone.
dsp_bench(idle_cpu_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/idle_cpu_bench.cpp DEPS Threads::Threads)
dsp_bench_starts_editors(idle_cpu_bench)
target_compile_definitions(idle_cpu_bench PRIVATE DSPSIM_EXE="$<TARGET_FILE:dspsim_tool>")
add_dependencies(idle_cpu_bench dspsim_tool)
