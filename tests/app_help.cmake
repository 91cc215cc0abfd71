# The editor answers --help and --version in the terminal with no display to
# open a window on, and refuses a wrong command line there before any window
# opens.
function(run_app expect_rc platform)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                          "QT_QPA_PLATFORM=${platform}" ${APP} ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
  if(NOT rc EQUAL expect_rc)
    message(FATAL_ERROR "gvt ${ARGN}: exit ${rc}, expected ${expect_rc}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

run_app(0 "" --help)
if(NOT out MATCHES "--settings <FILE>" OR NOT out MATCHES "--version" OR NOT err STREQUAL "")
  message(FATAL_ERROR "gvt --help:\n${out}\n${err}")
endif()
run_app(0 "" --version)
if(NOT out MATCHES "^gvt \\(Gloomvane Vorth\\) [0-9]+\\.[0-9]+\\.[0-9]+\n$" OR NOT err STREQUAL "")
  message(FATAL_ERROR "gvt --version:\n${out}\n${err}")
endif()
foreach(args "--bogus" "extra" "--settings" "--settings=" "-platform;offscreen;--bogus")
  run_app(2 offscreen ${args})
  if(NOT err MATCHES "(^|\n)gvt: " OR NOT out STREQUAL "")
    message(FATAL_ERROR "gvt ${args}:\n${out}\n${err}")
  endif()
endforeach()
