option(GVT_WERROR "Treat compiler warnings as errors" OFF)
option(GVT_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(GVT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

find_program(GVT_CCACHE ccache)
if(GVT_CCACHE)
  # ccache caches a file compiled against a precompiled header only when it
  # may leave out the header's defines and time macros.
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros ${GVT_CCACHE})
endif()

# Precompiled headers (cmake/pch/): the Qt, GoogleTest and standard headers
# that most window and test files include are parsed once per target instead
# of once per file. The core layers and the command line, whose files parse
# little beside the standard headers, are built without.
option(GVT_PCH "Build with precompiled headers" ON)
function(gvt_pch target header)
  if(GVT_PCH)
    target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/${header})
    # GCC 12 loses the system-header mark of libstdc++ code that comes
    # through a precompiled header, and then reports its inlined string
    # copies as out of bounds (falsely). The core layers, built without a
    # precompiled header, keep these checks.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread
                                               -Wno-restrict)
    endif()
  endif()
endfunction()

function(gvt_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion)
  if(GVT_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
