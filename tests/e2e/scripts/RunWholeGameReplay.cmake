# Replays the whole-game player's recording of the first two levels and checks where it ends.
# In: PROGRAM, ROOT, HOME_DIR, SHOTS, DEMO (the recording), EXPECTED (the recording's last
# lines: the player's record and the update count). With RECORD=ON the player plays anew and
# writes DEMO and EXPECTED instead.
include("${CMAKE_CURRENT_LIST_DIR}/GameRun.cmake")
fresh_game_home()
# The replay's loop steps must be the recording's: the same updates per step in both.
set(step --updates 40 --idle-frames 0)

# The lines of the player's output both runs must agree on.
function(ending_of out result)
  string(REGEX MATCH "profile: [^\n]*" profile "${out}")
  string(REGEX MATCH "updates [0-9]+" updates "${out}")
  if(profile STREQUAL "" OR updates STREQUAL "")
    message(FATAL_ERROR "the player printed no profile or update count:\n${out}")
  endif()
  set(${result} "${profile}\n${updates}\n" PARENT_SCOPE)
endfunction()

if(RECORD)
  execute_process(COMMAND "${PROGRAM}" --seed 7 --levels 2 ${step} --record "${DEMO}" "-changedir=${ROOT}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 600)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the recording failed: ${rc}\n${out}\n${err}")
  endif()
  ending_of("${out}" ending)
  file(WRITE "${EXPECTED}" "${ending}")
  message(STATUS "recorded ${DEMO}:\n${out}")
  return()
endif()

execute_process(COMMAND "${PROGRAM}" ${step} --replay "${DEMO}" --screenshot "${SHOTS}/last.png" "-changedir=${ROOT}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 360)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the replay failed: ${rc}\n${out}\n${err}")
endif()
message(STATUS "${out}")
ending_of("${out}" ending)
file(READ "${EXPECTED}" expected)
if(NOT ending STREQUAL expected)
  message(FATAL_ERROR "the replay ended elsewhere than its recording:\n${ending}recorded:\n${expected}")
endif()
# The recording won both levels and bought in the shop between them.
if(NOT expected MATCHES "reached 1-3, .*1-1 grade [2-4] .*1-2 grade [2-4] .*upgrade steps [1-9]")
  message(FATAL_ERROR "the recording did not win the first two levels and buy in the shop:\n${expected}")
endif()
require_shots(last)
