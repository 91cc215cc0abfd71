# Runs the command line end to end on a small demo game.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(run_cli expect_rc out_var)
  execute_process(COMMAND ${CLI} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL expect_rc)
    message(FATAL_ERROR "gvt-cli ${ARGN}: exit ${rc}, expected ${expect_rc}\n${out}\n${err}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

run_cli(0 out demo "${WORK}/game" --scale small --seed 7)
set(S --settings "${WORK}/settings.ini" --game "${WORK}/game")

run_cli(0 out check ${S})
string(REGEX MATCHALL "\t0\t[0-9]+\n" opened "${out}")
list(LENGTH opened n)
if(NOT n EQUAL 12)
  message(FATAL_ERROR "check opened ${n} files:\n${out}")
endif()
if(NOT EXISTS "${WORK}/settings.ini")
  message(FATAL_ERROR "check did not create the settings file")
endif()
file(READ "${WORK}/settings.ini" ini)
if(ini MATCHES "${WORK}/game")
  message(FATAL_ERROR "--game was written into the settings file")
endif()

# The deep check finds nothing on the intact game, and a damaged file in the
# empty folder below (one line per missing file, exit 1).
run_cli(0 out check --deep ${S})
if(NOT out STREQUAL "")
  message(FATAL_ERROR "check --deep found problems in the intact demo game:\n${out}")
endif()

run_cli(0 out dump items ${S})
if(NOT out MATCHES "^\\[\n  {\"Number\": 1, \"Game Limit\": ")
  message(FATAL_ERROR "dump items starts wrongly:\n${out}")
endif()

run_cli(0 out stat "${WORK}/game/wccmp002.dat" --json)
if(NOT out MATCHES "\"record_length\": 1508" OR NOT out MATCHES "\"segment\": 1, \"offset\": 4")
  message(FATAL_ERROR "stat: ${out}")
endif()

# A game folder without files: every file fails and the exit status says so.
file(MAKE_DIRECTORY "${WORK}/empty")
run_cli(1 out check --settings "${WORK}/settings.ini" --game "${WORK}/empty")
string(REGEX MATCHALL "Continue Loading\\?" asked "${out}")
list(LENGTH asked n)
if(NOT n EQUAL 12)
  message(FATAL_ERROR "expected twelve questions:\n${out}")
endif()
run_cli(1 out check --deep --settings "${WORK}/settings.ini" --game "${WORK}/empty")
string(REGEX MATCHALL ": the file is missing\n" missing "${out}")
list(LENGTH missing n)
if(NOT n EQUAL 12)
  message(FATAL_ERROR "check --deep reported ${n} missing files:\n${out}")
endif()

run_cli(2 out dump potions ${S})
