# Run by ctest (through the include file dsp_test writes) before the tests:
# lists the suites of TEST_EXECUTABLE and writes one test per suite into
# TEST_FILE. A suite runs in one process, so the program's start-up (the GUI
# application, fonts, artwork) is paid once per suite instead of once per case;
# each case still has its own time limit (tests/support/CaseWatchdog.cpp).
# Expects TEST_EXECUTABLE, TEST_FILE, TEST_TIMEOUT, TEST_ENVIRONMENT; and
# LONG_SUITES (started first) and SPLIT_SUITES (a test per case), each a
# comma-separated list of suite names.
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
macro(start_first name)
  string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES COST 1000)\n")
endmacro()
set(suite "")
set(split OFF)
foreach(line IN LISTS lines)
  # Suite lines start in the first column and end in a dot, perhaps followed
  # by a type parameter comment; case lines are indented. The instances of a
  # parameterised suite ("Steps/Suite.") are tables of heavy cases: each case
  # is a test of its own, so they run side by side.
  if(line MATCHES "^([^ #][^ ]*)\\.( *#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    set(split OFF)
    if(suite MATCHES "/" OR suite IN_LIST split_suites)
      set(split ON)
    else()
      add_one("${suite}" "${suite}.*")
      if(suite IN_LIST long_suites)
        start_first("${suite}")
      endif()
    endif()
  elseif(split AND line MATCHES "^  ([^ #]+)")
    add_one("${suite}.${CMAKE_MATCH_1}" "${suite}.${CMAKE_MATCH_1}")
    if(suite IN_LIST long_suites)
      start_first("${suite}.${CMAKE_MATCH_1}")
    endif()
  endif()
endforeach()
file(WRITE "${TEST_FILE}" "${script}")
