# Helpers shared by every CMakeLists of the project.

# Every .cpp under a folder, picked up again when files are added.
function(orvel_glob_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Our own code builds with warnings as errors in the test build; optimised builds (run, bench) and the
# clang fuzz build keep them as warnings, since g++ -O3 and clang raise diagnostics of their own that must
# not stop the game or the fuzzers from running.
option(ORVEL_WERROR "Treat warnings in our own code as errors" ON)
function(orvel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(ORVEL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
