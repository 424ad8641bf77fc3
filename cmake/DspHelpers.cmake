# dsp_library(NAME SOURCES... [DEPS libs...])
# One library per source folder; its folder is the include root of its users
# through the project root ("model/KTV_Data.h" style includes).
function(dsp_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  # Its precompiled header is chosen once every library is known
  # (dsp_share_library_pchs).
  set_property(GLOBAL APPEND PROPERTY DSP_PCH_LIBRARIES ${name})
  # Most of a source's compile time is the headers it reads: a few sources
  # per compiler run read them once. Names a source keeps to itself must then
  # differ within its folder (scripts/unity-names checks that).
  if(DSP_UNITY_LIBS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${DSP_UNITY_LIB_BATCH})
  endif()
  set_property(GLOBAL APPEND PROPERTY DSP_UNITY_TARGETS ${name})
endfunction()

# The options a target's sources are compiled with, as far as a precompiled
# header depends on them: its own and those its link dependencies hand on,
# all the way down (unevaluated, which is as good for telling alike apart).
function(dsp_compile_signature target out)
  set(seen)
  set(todo ${target})
  set(parts)
  while(todo)
    list(POP_FRONT todo current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    # The target's own options, then what each dependency hands on.
    set(prefix INTERFACE_)
    if(current STREQUAL target)
      set(prefix)
    endif()
    foreach(property COMPILE_OPTIONS COMPILE_DEFINITIONS POSITION_INDEPENDENT_CODE)
      get_target_property(value ${current} ${prefix}${property})
      if(value)
        list(APPEND parts "${prefix}${property}=${value}")
      endif()
    endforeach()
    get_target_property(deps ${current} ${prefix}LINK_LIBRARIES)
    if(deps)
      list(APPEND todo ${deps})
    endif()
  endwhile()
  list(REMOVE_DUPLICATES parts)
  list(SORT parts)
  string(MD5 signature "${parts}")
  set(${out} ${signature} PARENT_SCOPE)
endfunction()

# Libraries compiled alike read one precompiled header (cmake/LibraryPch.h),
# built by the first of them: the compiler takes a header only with the
# options it was built with. Called once every library and what the tests
# add to them are known. Only with clang: GCC 12 reads the libraries' code
# after a precompiled header differently enough to warn of bounds that hold.
function(dsp_share_library_pchs)
  if(NOT DSP_PCH OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  get_property(libraries GLOBAL PROPERTY DSP_PCH_LIBRARIES)
  foreach(library IN LISTS libraries)
    dsp_compile_signature(${library} signature)
    if(DEFINED donor_${signature})
      target_precompile_headers(${library} REUSE_FROM ${donor_${signature}})
    else()
      set(donor_${signature} ${library})
      target_precompile_headers(${library} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/LibraryPch.h)
    endif()
  endforeach()
endfunction()

# Test programs spend their build time parsing the headers of the code they
# drive, not optimising their own code: they are compiled without optimisation
# (the code under test keeps the build type's), in batches of a few sources
# per compiler run where DSP_UNITY_TESTS is on.
function(dsp_test_build_options name)
  target_compile_options(${name} PRIVATE -O0)
  # Under the address sanitizer the undefined-behaviour checks stay on the
  # code under test (every library) and leave the tests' own sources: in
  # those, mostly GoogleTest's expansions, they doubled the compile time and
  # guard nothing the program ships.
  if(DSP_SANITIZER_FLAGS MATCHES "undefined")
    target_compile_options(${name} PRIVATE -fno-sanitize=undefined)
  endif()
  if(DSP_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${DSP_UNITY_BATCH})
    # GCC takes every source after the first of a batch for a header and
    # warns that a fixture in its unnamed namespace is a base of a test.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# dsp_test(NAME [BUNDLE n] SOURCES... DEPS libs...)
# (DSP_TEST_COMMON_LIBS, set in tests/, is what every test program links.)
# A GoogleTest program whose cases ctest discovers. Tests run headless.
# BUNDLE: up to n of its suites (or n cases of a table) run in one process,
# for programs whose suites take less time than the process's start and end.
function(dsp_test name)
  cmake_parse_arguments(ARG "" "BUNDLE" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} case_watchdog ${DSP_TEST_COMMON_LIBS} GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  dsp_test_build_options(${name})
  if(TARGET test_pch)
    target_precompile_headers(${name} REUSE_FROM test_pch)
  endif()
  if(NOT ARG_BUNDLE)
    set(ARG_BUNDLE 1)
  endif()
  dsp_add_test_suites(${name} ${ARG_BUNDLE})
  set_property(GLOBAL APPEND PROPERTY DSP_TEST_PROGRAMS ${name})
  set_property(GLOBAL APPEND PROPERTY DSP_UNITY_TARGETS ${name})
endfunction()

# One ctest test per suite of the program (or per bundle of suites), listed
# when ctest starts (so the list follows the program as built). A test that
# outlives DSP_SUITE_TIMEOUT fails by name; a single case is stopped sooner by
# the case watchdog.
function(dsp_add_test_suites name bundle)
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake")
  set(tests_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"if(NOT EXISTS [==[${tests_file}]==] OR
   [==[$<TARGET_FILE:${name}>]==] IS_NEWER_THAN [==[${tests_file}]==] OR
   [==[${include_file}]==] IS_NEWER_THAN [==[${tests_file}]==] OR
   [==[${PROJECT_SOURCE_DIR}/cmake/DspTestSuites.cmake]==] IS_NEWER_THAN [==[${tests_file}]==])
  execute_process(COMMAND [==[${CMAKE_COMMAND}]==]
    \"-DTEST_EXECUTABLE=$<TARGET_FILE:${name}>\"
    \"-DTEST_FILE=${tests_file}\"
    -DTEST_TIMEOUT=${DSP_SUITE_TIMEOUT}
    -DTEST_ENVIRONMENT=QT_QPA_PLATFORM=offscreen
    \"-DLONG_SUITES=${DSP_LONG_SUITES}\"
    \"-DSPLIT_SUITES=${DSP_SPLIT_SUITES}\"
    \"-DALONE_SUITES=${DSP_ALONE_SUITES}\"
    -DBUNDLE=${bundle}
    -P \"${PROJECT_SOURCE_DIR}/cmake/DspTestSuites.cmake\"
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    add_test([==[${name}_NOT_LISTED]==] [==[${name}_NOT_LISTED]==])
  endif()
endif()
if(EXISTS [==[${tests_file}]==])
  include([==[${tests_file}]==])
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# dsp_shared_pch(NAME HEADER header LIBS libs...)
# A precompiled header that many programs read (REUSE_FROM NAME), built once
# in NAME. The compiler takes it only with the options it was built with, so
# every program that reads it links the same LIBS and adds no compile
# options of its own (its own definitions and include folders are fine).
function(dsp_shared_pch name)
  cmake_parse_arguments(ARG "" "HEADER" "LIBS" ${ARGN})
  set(anchor ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  file(CONFIGURE OUTPUT ${anchor} CONTENT "// Only builds the precompiled header ${name} shares.\n")
  add_library(${name} OBJECT ${anchor})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADER})
endfunction()

# dsp_bench(NAME SOURCES... DEPS libs...)
# (DSP_BENCH_COMMON_LIBS, set in bench/, is what every benchmark program links.)
function(dsp_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} ${DSP_BENCH_COMMON_LIBS} benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  if(TARGET bench_pch)
    target_precompile_headers(${name} REUSE_FROM bench_pch)
  endif()
endfunction()

# Writes, for each target compiled a few sources at a time, its source folder
# and sources to <build>/unity-sources/<target>.txt, for scripts/unity-names.
# Call once every such target has all its sources.
function(dsp_write_unity_source_lists)
  get_property(targets GLOBAL PROPERTY DSP_UNITY_TARGETS)
  set(lists)
  foreach(target IN LISTS targets)
    set(list_file "${CMAKE_BINARY_DIR}/unity-sources/${target}.txt")
    file(GENERATE OUTPUT "${list_file}" CONTENT
"$<TARGET_PROPERTY:${target},SOURCE_DIR>
$<JOIN:$<TARGET_PROPERTY:${target},SOURCES>,
>
")
    list(APPEND lists "${list_file}")
  endforeach()
  set(DSP_UNITY_SOURCE_LISTS "${lists}" PARENT_SCOPE)
endfunction()

# dsp_editor_app(TARGET): an executable scripts/run starts by its file name
# (OUTPUT_NAME). The build folder's editor-targets.txt maps each such name to
# its target and file, so the script builds only the target it starts.
function(dsp_editor_app target)
  get_target_property(file_name ${target} OUTPUT_NAME)
  if(NOT file_name)
    set(file_name ${target})
  endif()
  set_property(GLOBAL APPEND PROPERTY DSP_EDITOR_APPS "${file_name}\t${target}\t$<TARGET_FILE:${target}>")
endfunction()
