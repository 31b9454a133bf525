# Helpers shared by every CMakeLists of the project.

# Every .cpp under a folder, picked up again when files are added.
function(orvel_glob_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Warnings are errors in the test command only (scripts/test.sh turns this on): a build with
# another compiler or optimisation level than the test command's must not stop on a diagnostic
# the test build does not raise.
option(ORVEL_WERROR "Treat warnings in our own code as errors" OFF)
function(orvel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  # GCC 12 at -O3 reports overlapping copies inside its own std::string operator+ whenever a string
  # literal is joined to a temporary string: a false positive (no copy there overlaps), so only
  # that compiler is told to leave the check out.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(ORVEL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Tests build long strings from temporaries and literals on purpose (std::string(600, 'a') + "/"),
# where GCC 12's inlined copies also give out-of-bounds false positives of the same family.
function(orvel_test_warnings target)
  orvel_warnings(${target})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overread -Wno-stringop-overflow)
  endif()
endfunction()
