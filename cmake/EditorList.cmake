# The executables, read from apps/editors.tsv (the one list of them): for
# each row i of DSP_EDITOR_ROWS, DSP_EDITOR_<i>_NAME (file name), _TARGET,
# _MAIN, _LIBS, _ROOT (settings root) and _SIM (dspsim's arguments). The code
# reads each one's file name and settings root from the generated header
# "apps/EditorList.h" (on the editor library's include path).
set(DSP_EDITOR_TABLE ${PROJECT_SOURCE_DIR}/apps/editors.tsv)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${DSP_EDITOR_TABLE})
file(STRINGS ${DSP_EDITOR_TABLE} dsp_editor_lines REGEX "^[^#]")
set(DSP_EDITOR_ROWS)
set(dsp_editor_header "#pragma once\n// Generated from apps/editors.tsv: each executable's file name and settings\n// root, by build target.\nnamespace editor_list {\nstruct SEntry {\n    const char* fileName;\n    const char* settingsRoot;\n};\n")
set(i 0)
foreach(line IN LISTS dsp_editor_lines)
  string(REPLACE "\t" ";" fields "${line}")
  list(LENGTH fields n)
  if(NOT n EQUAL 6)
    message(FATAL_ERROR "apps/editors.tsv: a row needs 6 tab-separated fields: ${line}")
  endif()
  list(GET fields 0 DSP_EDITOR_${i}_NAME)
  list(GET fields 1 DSP_EDITOR_${i}_TARGET)
  list(GET fields 2 DSP_EDITOR_${i}_MAIN)
  list(GET fields 3 libs)
  separate_arguments(DSP_EDITOR_${i}_LIBS UNIX_COMMAND "${libs}")
  list(GET fields 4 DSP_EDITOR_${i}_ROOT)
  list(GET fields 5 DSP_EDITOR_${i}_SIM)
  string(REPLACE "\\" "\\\\" root "${DSP_EDITOR_${i}_ROOT}")
  string(APPEND dsp_editor_header
    "inline constexpr SEntry ${DSP_EDITOR_${i}_TARGET}{\"${DSP_EDITOR_${i}_NAME}\", \"${root}\"};\n")
  list(APPEND DSP_EDITOR_ROWS ${i})
  math(EXPR i "${i} + 1")
endforeach()
string(APPEND dsp_editor_header "}  // namespace editor_list\n")
set(DSP_GENERATED_INCLUDE_DIR ${CMAKE_BINARY_DIR}/generated)
file(CONFIGURE OUTPUT ${DSP_GENERATED_INCLUDE_DIR}/apps/EditorList.h CONTENT "${dsp_editor_header}" @ONLY)
