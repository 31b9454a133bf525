# Replays the whole-game player's recording of a new player's first levels and checks where it
# ends. In: PROGRAM, ROOT, HOME_DIR, SHOTS, DEMO (the recording), EXPECTED (the recording's last
# lines: the player's record and the update count), LEVELS (how many the recording plays, 3 when
# not given). With RECORD=ON the player plays anew and writes DEMO and EXPECTED instead.
include("${CMAKE_CURRENT_LIST_DIR}/GameRun.cmake")
fresh_game_home()
if(NOT DEFINED LEVELS)
  set(LEVELS 3)
endif()
math(EXPR replay_limit "240 * ${LEVELS}")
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
  execute_process(COMMAND "${PROGRAM}" --seed 7 --levels ${LEVELS} ${step} --record "${DEMO}" "-changedir=${ROOT}"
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
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${replay_limit})
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the replay failed: ${rc}\n${out}\n${err}")
endif()
message(STATUS "${out}")
ending_of("${out}" ending)
file(READ "${EXPECTED}" expected)
if(NOT ending STREQUAL expected)
  message(FATAL_ERROR "the replay ended elsewhere than its recording:\n${ending}recorded:\n${expected}")
endif()
# The recording won each of its levels and bought in the shop between them.
set(won "")
foreach(level RANGE 1 ${LEVELS})
  string(APPEND won ".*1-${level} grade [2-4] ")
endforeach()
if(NOT expected MATCHES "reached [12]-[0-9]+, ${won}.*upgrade steps [1-9]")
  message(FATAL_ERROR "the recording did not win its ${LEVELS} levels and buy in the shop:\n${expected}")
endif()
require_shots(last)
