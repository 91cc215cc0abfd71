# What ships beside the programs: the manual pages render without a warning
# and name every command; the desktop entry and the metainfo validate; the
# bash completion completes commands, kinds, option values and folders.
set(pages ${DIST}/gvt.1 ${DIST}/gvt-cli.1)
foreach(page ${pages})
  execute_process(COMMAND groff -ww -man -Tutf8 -z ${page} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "groff -ww ${page}: exit ${rc}\n${err}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=80 man --warnings -l ${page}.gz
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "" OR out STREQUAL "")
    message(FATAL_ERROR "man -l ${page}.gz: exit ${rc}\n${err}")
  endif()
endforeach()

# gvt-cli(1) has a section for every command the overview lists.
execute_process(COMMAND ${CLI} --help OUTPUT_VARIABLE overview)
string(REGEX REPLACE "\nOptions of .*" "" overview "${overview}")
string(REGEX MATCHALL "\n  [a-z][a-z-]+" listed "${overview}")
file(READ ${DIST}/gvt-cli.1 page)
foreach(name ${listed})
  string(REPLACE "\n  " "" name "${name}")
  string(REPLACE "-" "\\-" roffname "${name}")
  string(FIND "${page}" "\\fBgvt\\-cli ${roffname}\\fR \\- " at)
  if(at EQUAL -1)
    message(FATAL_ERROR "gvt-cli.1 has no section for ${name}")
  endif()
endforeach()

file(GLOB desktop ${SRC}/dist/*.desktop)
execute_process(COMMAND desktop-file-validate ${desktop} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "" OR NOT err STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate ${desktop}: exit ${rc}\n${out}${err}")
endif()
file(GLOB metainfo ${DIST}/*.metainfo.xml)
execute_process(COMMAND appstreamcli validate --no-net ${metainfo} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "appstreamcli validate ${metainfo}: exit ${rc}\n${out}${err}")
endif()

# Each case: the completions expected (sorted; "(none)" for none), then the words typed (the last one
# being completed), separated by '|'.
set(work ${DIST}/completion-test)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work}/games ${work}/gamma)
file(TOUCH ${work}/game.txt)
set(cases
  "diff divide-exp|di"
  "delete demo diff divide-exp dump|d"
  "items|dump|it"
  "sqlite|export|--format|s"
  "races rooms|delete|--kinds|r"
  "actions all|export|--kinds|a"
  "--png|map|1|1|--p"
  "--scale --seed|demo|--s"
  "--settings|check|--se"
  "render-text|help|ren"
  "${work}/games ${work}/gamma|check|--game|${work}/ga"
  "${work}/game.txt ${work}/games ${work}/gamma|stat|${work}/ga"
  "(none)|divide-exp|--by|1"
)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" words "${case}")
  list(POP_FRONT words expected)
  if(expected STREQUAL "(none)")
    set(expected "")
  endif()
  execute_process(COMMAND bash -c "f=$1; shift; source \"$f\"; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($#-1)); _gvt_cli; printf '%s\\n' \"\${COMPREPLY[@]}\" | LC_ALL=C sort | tr '\\n' ' '"
                          _ ${DIST}/gvt-cli gvt-cli ${words}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(STRIP "${out}" out)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "${expected}")
    message(FATAL_ERROR "completing gvt-cli ${words}: got \"${out}\", expected \"${expected}\"\n${err}")
  endif()
endforeach()
