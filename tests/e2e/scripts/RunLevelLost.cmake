# Plays the first level headless from the first start as a slow player who loses it on time, and
# checks the lost level's profile, or (PART replay) replays the demo that run recorded.
# In: PROGRAM, HOME_DIR, SHOTS (a folder for the screenshots), PART (record or replay).
include("${CMAKE_CURRENT_LIST_DIR}/GameRun.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/Screenshot.cmake")
if(PART STREQUAL "replay")
  # The recorded play, replayed headless in a fresh home, would save the same player file.
  replay_demo(lost 600 "${HOME_DIR}/lost.dmo" "${HOME_DIR}_replay")
  require_replayed_profile()
  return()
endif()
fresh_game_home()

# No food is ordered ahead; no wish is clicked until closing time (the level's three minutes),
# so the guests wait with full hearts while the door's queue fills and the arrivals stop; then
# the guests still inside are served, with every minigame played wrong: the least liked food,
# the money hook kept away from the coins.
set(steps
    "visible btnClickHere" "click btnClickHere" "screen 1" "dialog 103" "type Ann" "enter" "nodialog 103"
    "click btnStart" "screen 2" "dialog 117" "tutnext" "frames 10" "click btnStart" "nodialog 117"
    "idle 180" "shot ${SHOTS}/closing.png" "fumble 0" "dialog 114" "visible btnDone" "shot ${SHOTS}/result.png"
    "click btnDone" "nodialog 114" "quit")
set(GAME_OPTIONS -record "-demofile=${HOME_DIR}/lost.dmo")
run_game(lost 600 ${steps})
require_shots(closing result)

read_first_level_result()
message(STATUS "level 1-1 lost: grade ${grade}, score ${score}, money ${money}, total ${total}, next level ${level}")
# A lost level: no goal grade (grade 0 is stored as 1), the score short of the goal of 300 is
# stored and became money, and the player stays at the first level.
if(NOT grade EQUAL 1)
  message(FATAL_ERROR "profile.dat: level grade ${grade}, not a lost level's 1")
endif()
if(score LESS 1 OR NOT score LESS 300 OR NOT total EQUAL score OR NOT money EQUAL score)
  message(FATAL_ERROR "profile.dat: level score ${score} (goal 300), total ${total}, money ${money}")
endif()
if(NOT level EQUAL 0 OR NOT firstPlay EQUAL 0)
  message(FATAL_ERROR "profile.dat: current level ${level}, first-play flag ${firstPlay}")
endif()
