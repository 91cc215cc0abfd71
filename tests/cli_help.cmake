# Every command the program accepts is listed in `gvt-cli --help` under a
# group, and answers `gvt-cli COMMAND --help` (and `gvt-cli help COMMAND`)
# with its synopsis, options, exit status and an example, on standard output
# with exit 0.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# The commands gvt-cli accepts, each with a word its help must show.
set(commands
  "demo|--scale small|full"
  "check|--references"
  "diff|DIR_A DIR_B"
  "dump|KIND"
  "stat|--json"
  "no-limited-items|--yes"
  "no-level-restrictions|--yes"
  "divide-exp|--by N"
  "multiply-exp|--cap C"
  "reset-kill-times|--yes"
  "compile-update|--yes"
  "export|--format text|sqlite"
  "import|--existing skip|update"
  "delete|--all"
  "map|--png FILE"
  "render-text|--textblock N"
  "convert|FILE.DAT"
)

function(run_cli)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "XDG_CONFIG_HOME=${WORK}/config" ${CLI} ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "gvt-cli ${ARGN}: exit ${rc}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

run_cli(--help)
set(overview "${out}")
# The commands the overview lists: "  NAME   summary" lines under "Group:".
string(REGEX REPLACE "\nOptions of .*" "" listing "${overview}")
string(REGEX MATCHALL "\n  [a-z][a-z-]+" listed "${listing}")
string(REPLACE "\n  " "" listed "${listed}")
set(expected "")
foreach(case IN LISTS commands)
  string(REPLACE "|" ";" words "${case}")
  list(GET words 0 name)
  list(APPEND expected ${name})
endforeach()
list(SORT listed)
list(SORT expected)
if(NOT listed STREQUAL expected)
  message(FATAL_ERROR "gvt-cli --help lists: ${listed}\nthe program accepts: ${expected}\n${overview}")
endif()
foreach(group "Game:" "Tools:" "Exchange:" "Maps and text:" "Legacy files:")
  string(FIND "${overview}" "\n${group}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "gvt-cli --help has no group ${group}:\n${overview}")
  endif()
endforeach()

foreach(case IN LISTS commands)
  string(FIND "${case}" "|" bar)
  string(SUBSTRING "${case}" 0 ${bar} name)
  math(EXPR bar "${bar} + 1")
  string(SUBSTRING "${case}" ${bar} -1 word)
  run_cli(${name} --help)
  set(help "${out}")
  foreach(part "usage: gvt-cli ${name} " "${word}" "\nOptions:\n" "  --help " "\nExit status:\n  0  "
               "\n  2  wrong command line" "\nExample:\n  gvt-cli ${name} ")
    string(FIND "${help}" "${part}" at)
    if(at EQUAL -1 OR (part MATCHES "^usage" AND NOT at EQUAL 0))
      message(FATAL_ERROR "gvt-cli ${name} --help lacks \"${part}\":\n${help}")
    endif()
  endforeach()
  run_cli(help ${name})
  if(NOT out STREQUAL help)
    message(FATAL_ERROR "gvt-cli help ${name} differs from gvt-cli ${name} --help:\n${out}")
  endif()
  # Help opens nothing: no settings file, no demo game.
  if(EXISTS "${WORK}/config")
    message(FATAL_ERROR "gvt-cli ${name} --help made ${WORK}/config")
  endif()
endforeach()

# Help of a command that does not exist is a wrong command line.
execute_process(COMMAND ${CLI} frobnicate --help RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT out STREQUAL "" OR NOT err MATCHES "unknown command 'frobnicate'")
  message(FATAL_ERROR "gvt-cli frobnicate --help: exit ${rc}\n${out}\n${err}")
endif()
