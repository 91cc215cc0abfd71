# Runs the command line end to end on a small demo game.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# Standard output goes to `out_var`, standard error to `err`.
function(run_cli expect_rc out_var)
  execute_process(COMMAND ${CLI} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE error
                  WORKING_DIRECTORY "${WORK}")
  if(NOT rc EQUAL expect_rc)
    message(FATAL_ERROR "gvt-cli ${ARGN}: exit ${rc}, expected ${expect_rc}\n${out}\n${error}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
  set(err "${error}" PARENT_SCOPE)
endfunction()

function(expect_in text what)
  string(FIND "${text}" "${what}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected \"${what}\" in:\n${text}")
  endif()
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

# A game with the bytes of a real one (junk after terminators and in unnamed
# areas, values no list names) is just as sound to the deep check.
run_cli(0 out demo "${WORK}/rough" --scale small --seed 7 --legacy-bytes)
run_cli(0 out check --deep --settings "${WORK}/settings.ini" --game "${WORK}/rough")
if(NOT out STREQUAL "")
  message(FATAL_ERROR "check --deep found problems in the legacy-bytes demo game:\n${out}")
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
string(REGEX MATCHALL "Continue Loading\\?" asked "${err}")
list(LENGTH asked n)
if(NOT n EQUAL 12 OR out MATCHES "Continue")
  message(FATAL_ERROR "expected twelve questions on standard error:\n${out}\n${err}")
endif()
run_cli(1 out check --deep --settings "${WORK}/settings.ini" --game "${WORK}/empty")
string(REGEX MATCHALL ": the file is missing\n" missing "${out}")
list(LENGTH missing n)
if(NOT n EQUAL 12)
  message(FATAL_ERROR "check --deep reported ${n} missing files:\n${out}")
endif()

run_cli(2 out dump potions ${S})

# dump writes only JSON to standard output, whatever fails to open; its exit
# status tells whether the dumped kind's own file opened.
file(COPY "${WORK}/game/" DESTINATION "${WORK}/partial")
file(REMOVE "${WORK}/partial/WCCKNMS2.DB")
run_cli(0 out dump races --settings "${WORK}/settings.ini" --game "${WORK}/partial")
if(NOT out MATCHES "^\\[\n  {\"" OR NOT out MATCHES "\n\\]\n$")
  message(FATAL_ERROR "dump races with the monster file missing:\n${out}")
endif()
expect_in("${err}" "Continue Loading?")
run_cli(1 out dump monsters --settings "${WORK}/settings.ini" --game "${WORK}/partial")
if(NOT out STREQUAL "")
  message(FATAL_ERROR "dump monsters without its file printed:\n${out}")
endif()
expect_in("${err}" "wccknms2.dat could not be opened; nothing is dumped")

# The bulk tools take their numbers from the options.
run_cli(0 out multiply-exp --by 3 --cap 1000 --yes ${S})
expect_in("${err}" "increase monster EXP by 3x, and cap the experience at 1000?")
expect_in("${err}" "Monster experience successfully multiplied by 3")
run_cli(0 out divide-exp --by=20 --yes ${S})
expect_in("${err}" "Monster experience successfully divided by 20")

# A relative settings path puts whole folders into the new file.
file(MAKE_DIRECTORY "${WORK}/rel")
run_cli(0 out check --settings rel/settings.ini --game game)
file(READ "${WORK}/rel/settings.ini" ini)
foreach(line "WGPath=${WORK}/rel/demo/" "ImportPath=${WORK}/rel/" "ExportPath=${WORK}/rel/")
  expect_in("${ini}" "${line}")
endforeach()

# An explicit settings file in a missing folder is an error, and no folder is made.
run_cli(1 out check --settings "${WORK}/missing/deeper/settings.ini" --game "${WORK}/game")
expect_in("${err}" "the folder of the settings file does not exist: ${WORK}/missing/deeper")
if(EXISTS "${WORK}/missing")
  message(FATAL_ERROR "a missing settings folder was made")
endif()

# A settings file that is a link to a pipe is neither read nor replaced: the
# run says so and goes on with the defaults.
execute_process(COMMAND mkfifo "${WORK}/pipe" RESULT_VARIABLE rc)
if(rc EQUAL 0)
  file(CREATE_LINK "${WORK}/pipe" "${WORK}/piped.ini" SYMBOLIC)
  run_cli(0 out check --settings "${WORK}/piped.ini" --game "${WORK}/game")
  expect_in("${err}" "The settings file ${WORK}/piped.ini is not a regular file; the program runs on its default settings and writes nothing to it.")
  execute_process(COMMAND test -p "${WORK}/pipe" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT IS_SYMLINK "${WORK}/piped.ini")
    message(FATAL_ERROR "the pipe behind the settings link was replaced")
  endif()
endif()

# render-text: a textblock of the demo game and an ANSI file, as cells and as a picture.
run_cli(0 out render-text --textblock 1 ${S} --json)
expect_in("${out}" "{\"column\": 0, \"row\": 0, \"char\": ")
expect_in("${out}" "\"cursor\": {\"column\": ")
string(ASCII 27 ESC)
string(ASCII 219 BLOCK)
file(WRITE "${WORK}/box.ans" "${ESC}[1;31mA${ESC}[10;5H${BLOCK}")
run_cli(0 out render-text --file "${WORK}/box.ans" --json)
expect_in("${out}" "{\"column\": 0, \"row\": 0, \"char\": \"A\", \"fg\": [255, 0, 0], \"bg\": [0, 0, 0]}")
expect_in("${out}" "{\"column\": 4, \"row\": 9, \"char\": \"█\"")
run_cli(0 out render-text --file "${WORK}/box.ans" --png "${WORK}/box.png")
if(NOT EXISTS "${WORK}/box.png")
  message(FATAL_ERROR "render-text --png wrote no picture")
endif()
run_cli(1 out render-text --textblock 9999 ${S} --json)
run_cli(2 out render-text --textblock 1 --file "${WORK}/box.ans" --json)
run_cli(2 out render-text --textblock 40000 ${S} --json)

# render-text --file reads regular files only, and no more of them than its cap.
run_cli(1 out render-text --file /dev/zero --json)
expect_in("${err}" "gvt-cli: /dev/zero is not a regular file")
execute_process(COMMAND mkfifo "${WORK}/screen.fifo" RESULT_VARIABLE rc)
if(rc EQUAL 0)
  run_cli(1 out render-text --file "${WORK}/screen.fifo" --json)
  expect_in("${err}" "screen.fifo is not a regular file")
endif()
execute_process(COMMAND truncate -s 17M "${WORK}/huge.ans" RESULT_VARIABLE rc)
if(rc EQUAL 0)
  run_cli(1 out render-text --file "${WORK}/huge.ans" --json)
  expect_in("${err}" "huge.ans is larger than 16 MB")
endif()

# dump users prints no player's Suicide Pass.
run_cli(0 out dump users ${S})
expect_in("${out}" "\"Experience (units)\": ")
if(out MATCHES "Suicide")
  message(FATAL_ERROR "dump users printed the Suicide Pass")
endif()

# A result that cannot reach standard output fails the run.
if(EXISTS /dev/full)
  execute_process(COMMAND ${CLI} dump items ${S} OUTPUT_FILE /dev/full RESULT_VARIABLE rc ERROR_VARIABLE error
                  WORKING_DIRECTORY "${WORK}")
  if(NOT rc EQUAL 1)
    message(FATAL_ERROR "dump items into /dev/full: exit ${rc}\n${error}")
  endif()
  expect_in("${error}" "gvt-cli: the output could not be written")
endif()
