# Plays level 1-2 again after the first two levels, in passes that start from the same draws, and
# measures the heap's growth from pass to pass with a kilobyte a level held on purpose or not. In
# lockstep with the loading thread, whose draws would otherwise fall anywhere among the level's.
# In: PROGRAM, ROOT, HOME_DIR, SHOTS, LEAK (kilobytes a level), EXPECT_LEAK (ON: the run must
# call it a leak; OFF: it must pass).
include("${CMAKE_CURRENT_LIST_DIR}/GameRun.cmake")
fresh_game_home()
execute_process(COMMAND "${PROGRAM}" --seed 7 --levels 2 --updates 40 --idle-frames 0 --lockstep --replays 4
                        --max-repeat-growth 0.5 --leak-per-level ${LEAK} "-changedir=${ROOT}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 800)
# The passes measured (after the first, whose player record still changes) played the level alike.
string(REGEX MATCHALL "level 1-2 grade [2-4] score [0-9]+ money [0-9]+ time [0-9]+ s minigames [a-z,]+" replays
       "${out}")
list(LENGTH replays played)
if(NOT played EQUAL 5)
  message(FATAL_ERROR "expected level 1-2 won once in the run and four times again, got ${played} (${rc}):\n${out}\n${err}")
endif()
list(REMOVE_AT replays 0 1)
list(TRANSFORM replays REPLACE " money [0-9]+" "")
list(REMOVE_DUPLICATES replays)
list(LENGTH replays plays)
if(NOT out MATCHES "replay 4\\.1\\)" OR NOT plays EQUAL 1)
  message(FATAL_ERROR "expected the last three replays of level 1-2 played alike, got ${plays} ways:\n${out}\n${err}")
endif()
string(REGEX MATCH "replays: 4 passes of 1 levels; [^\n]*" measured "${out}")
message(STATUS "${measured}")
if(EXPECT_LEAK)
  if(NOT rc EQUAL 1 OR NOT err MATCHES "grew by more than 0.5 KB a replayed level: a leak")
    message(FATAL_ERROR "a kilobyte held a level passed the check (${rc}):\n${out}\n${err}")
  endif()
elseif(NOT rc EQUAL 0 OR NOT measured)
  message(FATAL_ERROR "the replays without a leak failed (${rc}):\n${out}\n${err}")
endif()
