# Fails when a window outside the shell reaches the main window itself
# rather than the host interface it is given.
cmake_minimum_required(VERSION 3.25)
# Run as: cmake -DSRC=<repo>/src -P shell_includes.cmake
file(GLOB_RECURSE files ${SRC}/gui/*.h ${SRC}/gui/*.cpp)
set(bad "")
foreach(f ${files})
  if(f MATCHES "/gui/shell/")
    continue()
  endif()
  file(STRINGS ${f} lines REGEX "^#include \"gui/shell/mainwindow.h\"")
  if(lines)
    list(APPEND bad "${f}: includes the main window; take WindowHost& (gui/shell/windowhost.h)")
  endif()
endforeach()
if(bad)
  list(JOIN bad "\n" text)
  message(FATAL_ERROR "${text}")
endif()
