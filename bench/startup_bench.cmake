# The bare Qt window whose first paint anchors the editors' start-up times.
add_executable(startup_anchor ${CMAKE_CURRENT_LIST_DIR}/StartupAnchor.cpp)
target_link_libraries(startup_anchor PRIVATE Qt6::Widgets)
dsp_bench(startup_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp DEPS Threads::Threads)
target_compile_definitions(startup_bench PRIVATE QE305_EXE="$<TARGET_FILE:dsp_qe305>"
                                                 DSP827_EXE="$<TARGET_FILE:dsp827>"
                                                 DSP827A_EXE="$<TARGET_FILE:dsp827a>"
                                                 DSP827A2_EXE="$<TARGET_FILE:dsp827a2>"
                                                 W740_EXE="$<TARGET_FILE:w740_app>"
                                                 ZNEBOX_EXE="$<TARGET_FILE:zne_box_program>"
                                                 ANCHOR_EXE="$<TARGET_FILE:startup_anchor>")
add_dependencies(startup_bench dsp_qe305 dsp827 dsp827a dsp827a2 w740_app zne_box_program startup_anchor)
