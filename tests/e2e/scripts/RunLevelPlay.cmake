# Plays the first level headless from the first start to the map and checks the profile it leaves,
# or (PART replay) replays the demo that run recorded. In: PROGRAM, HOME_DIR, SHOTS (a folder for
# the screenshots), PART (record or replay).
include("${CMAKE_CURRENT_LIST_DIR}/GameRun.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/Screenshot.cmake")
if(PART STREQUAL "replay")
  # The recorded play, replayed headless in a fresh home, would save the same player file.
  replay_demo(level 600 "${HOME_DIR}/level.dmo" "${HOME_DIR}_replay")
  require_replayed_profile()
  return()
endif()
fresh_game_home()

# The first food of the kitchen plan sits at (660, 425): four portions of the budget of four.
set(steps
    "visible btnClickHere" "click btnClickHere" "screen 1" "dialog 103" "type Ann" "enter" "nodialog 103"
    "click btnStart" "screen 2" "dialog 117" "shot ${SHOTS}/start.png" "tutnext" "frames 10"
    "clickat 660,425" "frames 5" "clickat 660,425" "frames 5" "clickat 660,425" "frames 5" "clickat 660,425"
    "frames 5" "click btnStart" "nodialog 117"
    "play 45" "shot ${SHOTS}/middle.png" "play 0" "dialog 114" "visible btnYes" "shot ${SHOTS}/result.png"
    "click btnYes" "nodialog 114" "quit")
set(GAME_OPTIONS -record "-demofile=${HOME_DIR}/level.dmo")
run_game(level 600 ${steps})
require_shots(start middle result)

# profile.dat: the 48-byte header, then the player's 660-byte record (little-endian fields).
read_first_level_result()
message(STATUS "level 1-1: grade ${grade}, score ${score}, money ${money}, total ${total}, next level ${level}")
# A won level: its grade (the goal grade + 1) and score are stored, the score became money, and the
# player moved on to the second level.
if(grade LESS 2 OR grade GREATER 4)
  message(FATAL_ERROR "profile.dat: level grade ${grade}, not a won level's 2 to 4")
endif()
if(score LESS 300 OR NOT total EQUAL score OR NOT money EQUAL score)
  message(FATAL_ERROR "profile.dat: level score ${score} (goal 300), total ${total}, money ${money}")
endif()
if(NOT level EQUAL 1 OR NOT firstPlay EQUAL 0)
  message(FATAL_ERROR "profile.dat: current level ${level}, first-play flag ${firstPlay}")
endif()
