option(GVT_WERROR "Treat compiler warnings as errors" OFF)
option(GVT_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(GVT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

find_program(GVT_CCACHE ccache)
if(GVT_CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${GVT_CCACHE})
endif()

function(gvt_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion)
  if(GVT_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
