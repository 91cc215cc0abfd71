# The editor answers --help, --version and a wrong command line in the
# terminal, with no display to open a window on.
function(run_app expect_rc)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                          --unset=QT_QPA_PLATFORM ${APP} ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
  if(NOT rc EQUAL expect_rc)
    message(FATAL_ERROR "gvt ${ARGN}: exit ${rc}, expected ${expect_rc}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

run_app(0 --help)
if(NOT out MATCHES "--settings <FILE>" OR NOT out MATCHES "--version" OR NOT err STREQUAL "")
  message(FATAL_ERROR "gvt --help:\n${out}\n${err}")
endif()
run_app(0 --version)
if(NOT out MATCHES "^gvt \\(Gloomvane Vorth\\) [0-9]+\\.[0-9]+\\.[0-9]+\n$" OR NOT err STREQUAL "")
  message(FATAL_ERROR "gvt --version:\n${out}\n${err}")
endif()
foreach(args "--bogus" "extra" "--settings")
  run_app(2 ${args})
  if(NOT err MATCHES "^gvt: " OR NOT out STREQUAL "")
    message(FATAL_ERROR "gvt ${args}:\n${out}\n${err}")
  endif()
endforeach()
