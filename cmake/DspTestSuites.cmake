# Run by ctest (through the include file dsp_test writes) before the tests:
# lists the suites of TEST_EXECUTABLE and writes one test per suite into
# TEST_FILE. A suite runs in one process, so the program's start-up (the GUI
# application, fonts, artwork) is paid once per suite instead of once per case;
# each case still has its own time limit (tests/support/CaseWatchdog.cpp).
# Expects TEST_EXECUTABLE, TEST_FILE, TEST_TIMEOUT, TEST_ENVIRONMENT; LONG_SUITES
# (started first, each a test of its own), SPLIT_SUITES (a test per case) and
# ALONE_SUITES (a process of their own), each a comma-separated list of suite
# names; and BUNDLE, how many suites (or cases of a table) share a test and so
# a process where none of those lists names them (1: each its own).
cmake_minimum_required(VERSION 3.25)
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen "${TEST_EXECUTABLE}" --gtest_list_tests
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result
  TIMEOUT 120)
if(NOT result EQUAL 0)
  string(REPLACE "\n" "\n    " errors "${errors}")
  message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n    ${errors}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
macro(add_one name filter)
  string(APPEND script
    "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES TIMEOUT ${TEST_TIMEOUT} ENVIRONMENT [==[${TEST_ENVIRONMENT}]==])\n")
endmacro()
string(REPLACE "," ";" long_suites "${LONG_SUITES}")
string(REPLACE "," ";" split_suites "${SPLIT_SUITES}")
string(REPLACE "," ";" alone_suites "${ALONE_SUITES}")
if(NOT BUNDLE OR BUNDLE LESS 1)
  set(BUNDLE 1)
endif()
macro(start_first name)
  string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES COST 1000)\n")
endmacro()

# A bundle: the filters of the suites (or of a table's cases) that share a
# test, named after all of them ("First+Second+Third", a table's cases after
# the first by their own names), so that ctest -R finds each.
set(bundle_name "")
set(bundle_filters "")
macro(end_bundle)
  if(bundle_filters)
    string(REPLACE ";" ":" bundle_filter "${bundle_filters}")
    add_one("${bundle_name}" "${bundle_filter}")
  endif()
  set(bundle_name "")
  set(bundle_filters "")
endmacro()
# name: the test's name were it alone; label: how the bundle's name shows it
# after the first.
macro(bundle_one name label filter)
  if(bundle_filters)
    string(APPEND bundle_name "+${label}")
  else()
    set(bundle_name "${name}")
  endif()
  list(APPEND bundle_filters "${filter}")
  list(LENGTH bundle_filters bundle_size)
  if(bundle_size GREATER_EQUAL BUNDLE)
    end_bundle()
  endif()
endmacro()

set(suite "")
# How the current suite's cases are listed: not at all (the suite is one
# test), one test each, or bundled.
set(cases "none")
foreach(line IN LISTS lines)
  # Suite lines start in the first column and end in a dot, perhaps followed
  # by a type parameter comment; case lines are indented. The instances of a
  # parameterised suite ("Steps/Suite.") are tables of heavy cases: their
  # cases run side by side, each a test of its own or a few to a bundle.
  if(line MATCHES "^([^ #][^ ]*)\\.( *#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    # A table's bundles hold its own cases only.
    if(cases STREQUAL "bundled" OR suite MATCHES "/")
      end_bundle()
    endif()
    set(cases "none")
    if(suite IN_LIST split_suites OR (suite MATCHES "/" AND suite IN_LIST long_suites))
      set(cases "each")
    elseif(suite MATCHES "/")
      set(cases "bundled")
    elseif(suite IN_LIST long_suites OR suite IN_LIST alone_suites)
      add_one("${suite}" "${suite}.*")
      if(suite IN_LIST long_suites)
        start_first("${suite}")
      endif()
    else()
      bundle_one("${suite}" "${suite}" "${suite}.*")
    endif()
  elseif(line MATCHES "^  ([^ #]+)")
    set(case "${suite}.${CMAKE_MATCH_1}")
    if(cases STREQUAL "each")
      add_one("${case}" "${case}")
      if(suite IN_LIST long_suites)
        start_first("${case}")
      endif()
    elseif(cases STREQUAL "bundled")
      string(REGEX REPLACE "^[^/]*/" "" case_label "${CMAKE_MATCH_1}")
      bundle_one("${case}" "${case_label}" "${case}")
    endif()
  endif()
endforeach()
end_bundle()
file(WRITE "${TEST_FILE}" "${script}")
