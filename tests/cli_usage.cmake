# The command line refuses what it does not understand: exit 2, the reason on
# standard error, nothing on standard output, and nothing opened or made.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(CONFIG "${WORK}/config")

function(run_cli expect_rc)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "XDG_CONFIG_HOME=${CONFIG}" ${CLI} ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL expect_rc)
    message(FATAL_ERROR "gvt-cli ${ARGN}: exit ${rc}, expected ${expect_rc}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

# Each case: the expected text on standard error, then the arguments
# (separated by '|').
set(refused
  "unknown option '--gmae'|reset-kill-times|--gmae=/nowhere|--yes"
  "unknown option '--frobnicate'|check|--frobnicate"
  "unknown option '-y'|no-limited-items|-y"
  "option --game needs a value|check|--game"
  "option --game needs a value|check|--game|--yes"
  "option --settings needs a value|check|--settings="
  "option --yes takes no value|check|--yes=1"
  "option --game is given twice|check|--game|a|--game|b"
  "dump has no option --json|dump|items|--json"
  "--kinds and --json go with --references|check|--json"
  "not 'potions'|check|--references|--kinds|items,potions"
  "usage: gvt-cli diff|diff|one"
  "stat has no option --game|stat|file.dat|--game|g"
  "demo has no option --yes|demo|dir|--yes"
  "unexpected argument 'extra'|check|extra"
  "unexpected argument 'two'|dump|items|two"
  "dump needs more arguments|dump"
  "stat needs more arguments|stat"
  "unknown command 'frobnicate'|frobnicate"
  "usage: gvt-cli dump KIND|dump|potions"
  "--by takes a whole number from 2 to 20|divide-exp"
  "--by takes a whole number from 2 to 20, not '0'|divide-exp|--by|0"
  "--by takes a whole number from 2 to 20, not '1'|divide-exp|--by|1"
  "--by takes a whole number from 2 to 20, not 'abc'|divide-exp|--by|abc"
  "--by takes a whole number from 2 to 20, not 'nan'|divide-exp|--by|nan"
  "--by takes a whole number from 2 to 20, not '21'|divide-exp|--by=21"
  "--by takes a whole number from 2 to 20, not '2.5'|multiply-exp|--by|2.5"
  "--by takes a whole number from 2 to 20, not '-5'|multiply-exp|--by|-5"
  "--cap takes a whole number from 1 to 4294967295, or 0 for no cap, not '-5'|multiply-exp|--by|2|--cap|-5"
  "--cap takes a whole number from 1 to 4294967295, or 0 for no cap, not 'abc'|multiply-exp|--by|2|--cap|abc"
  "--cap takes a whole number from 1 to 4294967295, or 0 for no cap, not '0.5'|multiply-exp|--by|2|--cap|0.5"
  "--cap takes a whole number from 1 to 4294967295, or 0 for no cap, not '4294967296'|multiply-exp|--by|2|--cap|4294967296"
  "--seed takes a whole number from 0 to 4294967295|demo|${WORK}/demo|--seed|-1"
  "usage: gvt-cli COMMAND"
)
foreach(case IN LISTS refused)
  string(REPLACE "|" ";" words "${case}")
  list(POP_FRONT words expected)
  run_cli(2 ${words})
  string(FIND "${err}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "gvt-cli ${words}: expected \"${expected}\" on standard error, got:\n${err}")
  endif()
  if(NOT out STREQUAL "")
    message(FATAL_ERROR "gvt-cli ${words}: standard output is not empty:\n${out}")
  endif()
  if(EXISTS "${CONFIG}" OR EXISTS "${WORK}/demo")
    message(FATAL_ERROR "gvt-cli ${words}: something was made before the command line was checked")
  endif()
endforeach()

# Help and version answer on standard output.
foreach(args "--help" "help" "check;--help" "--help;--gmae")
  if(args STREQUAL "--help;--gmae")
    run_cli(2 ${args}) # an unknown option is refused even beside --help
    continue()
  endif()
  run_cli(0 ${args})
  set(expected "^usage: gvt-cli COMMAND")
  if(args STREQUAL "check;--help")
    set(expected "^usage: gvt-cli check ")
  endif()
  if(NOT out MATCHES "${expected}" OR NOT err STREQUAL "")
    message(FATAL_ERROR "gvt-cli ${args}:\n${out}\n${err}")
  endif()
endforeach()
run_cli(0 --version)
if(NOT out MATCHES "^gvt-cli \\(Gloomvane Vorth\\) [0-9]+\\.[0-9]+\\.[0-9]+\n$" OR NOT err STREQUAL "")
  message(FATAL_ERROR "gvt-cli --version:\n${out}\n${err}")
endif()
