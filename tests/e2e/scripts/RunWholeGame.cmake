# Plays the first three levels with the whole-game player and checks what it printed per level.
# In: PROGRAM, ROOT, HOME_DIR, SHOTS.
include("${CMAKE_CURRENT_LIST_DIR}/GameRun.cmake")
fresh_game_home()
execute_process(COMMAND "${PROGRAM}" --seed 7 --levels 3 --updates 40 --idle-frames 0
                        --screenshot "${SHOTS}/last.png" "-changedir=${ROOT}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 800)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the whole-game player failed: ${rc}\n${out}\n${err}")
endif()
message(STATUS "${out}")
# The first three levels won in order (a lost level is played again).
string(REGEX MATCHALL "level 1-[0-9]+ grade [2-4] score [0-9]+ money [0-9]+" levels "${out}")
list(LENGTH levels count)
if(NOT count EQUAL 3)
  message(FATAL_ERROR "expected three won levels of episode 1, got ${count}:\n${out}")
endif()
foreach(n RANGE 1 3)
  if(NOT out MATCHES "level 1-${n} grade [2-4] ")
    message(FATAL_ERROR "level 1-${n} was not won:\n${out}")
  endif()
endforeach()
if(NOT out MATCHES "upgrades bought [1-9]")
  message(FATAL_ERROR "nothing was bought in the shop:\n${out}")
endif()
require_shots(last)
