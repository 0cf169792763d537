# Runs the layer check on small trees that each break one rule, and fails unless the check
# refuses every one of them. Run as: cmake -DSOURCE_DIR=<root> -DWORK_DIR=<dir> -P this file
set(_probes
  "src/fit/probe.cpp|#include <program/options.h>"
  "src/fit/probe.cpp|#include \"program/options.h\""
  "src/fit/probe.cpp|#include \"../program/options.h\""
  "src/fit/probe.cpp|#include \"platform/../program/options.h\""
  "src/fit/probe.h|#include \"ui/screen.h\""
  "src/fit/probe.cc|#include \"display/console.h\""
  "src/fit/probe.inc|#include \"terminal/terminal_screen.h\""
  "tests/fit/probe_test.cpp|#include \"fit_screens/go_fit_menu.h\""
  "tests/nolayer/probe_test.cpp|#include \"fit/method.h\""
  "src/nolayer/probe.cpp|#include \"fit/method.h\"")
set(_index 0)
set(_passed 0)
foreach(_probe ${_probes})
  string(REPLACE "|" ";" _parts "${_probe}")
  list(GET _parts 0 _file)
  list(GET _parts 1 _line)
  set(_tree ${WORK_DIR}/probe${_index})
  file(REMOVE_RECURSE ${_tree})
  file(WRITE ${_tree}/${_file} "${_line}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${_tree}
    -P ${SOURCE_DIR}/cmake/check_layers.cmake RESULT_VARIABLE _result OUTPUT_QUIET ERROR_QUIET)
  if(_result EQUAL 0)
    message(SEND_ERROR "the layer check let through ${_file}: ${_line}")
  else()
    math(EXPR _passed "${_passed} + 1")
  endif()
  file(REMOVE_RECURSE ${_tree})
  math(EXPR _index "${_index} + 1")
endforeach()
# A tree whose one include is allowed passes, so the refusals above are the probes' own.
file(WRITE ${WORK_DIR}/allowed/src/fit/probe.cpp "#include \"model/expression.h\"\n")
file(WRITE ${WORK_DIR}/allowed/tests/fit_screens/probe_test.cpp "#include \"fit/method.h\"\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK_DIR}/allowed
  -P ${SOURCE_DIR}/cmake/check_layers.cmake RESULT_VARIABLE _result OUTPUT_QUIET ERROR_QUIET)
if(NOT _result EQUAL 0)
  message(SEND_ERROR "the layer check refused a tree whose includes are all allowed")
endif()
file(REMOVE_RECURSE ${WORK_DIR}/allowed)
message(STATUS "The layer check refused ${_passed} of ${_index} probes")
