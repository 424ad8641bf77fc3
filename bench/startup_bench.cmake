# The bare Qt window whose first paint anchors the editors' start-up times.
add_executable(startup_anchor ${CMAKE_CURRENT_LIST_DIR}/StartupAnchor.cpp)
target_link_libraries(startup_anchor PRIVATE Qt6::Widgets)
dsp_bench(startup_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp DEPS Threads::Threads)
dsp_bench_starts_editors(startup_bench)
target_compile_definitions(startup_bench PRIVATE ZNEBOX_EXE="$<TARGET_FILE:zne_box_program>"
                                                 ANCHOR_EXE="$<TARGET_FILE:startup_anchor>")
add_dependencies(startup_bench zne_box_program startup_anchor)
