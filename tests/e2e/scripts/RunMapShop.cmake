# Makes a player, gives it a finished first level, then plays the map and the shop headless; or
# (PART replay) replays the demo that run recorded. In: PROGRAM, HOME_DIR, SHOTS (a folder for the
# screenshots), PART (record or replay).
include("${CMAKE_CURRENT_LIST_DIR}/GameRun.cmake")
if(PART STREQUAL "replay")
  # The recorded run, replayed headless from the same patched player, would save the same player
  # file and leaves the patched one as it was.
  read_profile(profile)
  file(RELATIVE_PATH profile_relative "${HOME_DIR}" "${profile_path}")
  replay_demo(shop 600 "${HOME_DIR}/shop.dmo" "${HOME_DIR}_replay" "${HOME_DIR}/start_profile.dat" "${profile_relative}")
  require_replayed_profile()
  return()
endif()
fresh_game_home()

# Replaces the little-endian bytes at a record offset (the record follows the 48-byte header).
function(patch var offset hex)
  math(EXPR at "(48 + ${offset}) * 2")
  string(LENGTH "${hex}" length)
  math(EXPR after "${at} + ${length}")
  string(SUBSTRING "${${var}}" 0 ${at} head)
  string(SUBSTRING "${${var}}" ${after} -1 tail)
  set(${var} "${head}${hex}${tail}" PARENT_SCOPE)
endfunction()

function(field out profile offset bytes)
  math(EXPR at "(48 + ${offset}) * 2")
  math(EXPR digits "${bytes} * 2")
  string(SUBSTRING "${profile}" ${at} ${digits} value)
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

run_game(first 600 "visible btnClickHere" "click btnClickHere" "screen 1" "dialog 103" "type Ann" "enter"
         "nodialog 103" "click btnExit" "dialog 100" "click btnYes")

# Level 1 of episode 1 finished with two stars: level 2 is current, 500 coins, rating 2, tips off,
# the episode's story already seen.
read_profile(profile)
patch(profile 56 "01000000")
patch(profile 64 "01000000")
patch(profile 72 "f4010000")
patch(profile 332 "03")
patch(profile 372 "d2040000")
patch(profile 540 "02000000")
patch(profile 544 "00000000")
patch(profile 584 "0000")
patch(profile 636 "00000000")
patch(profile 640 "00000000")
patch(profile 644 "02000000")
patch(profile 649 "01")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${profile}")
file(WRITE "${profile_path}.hex" "${profile}")
execute_process(COMMAND printf "${escaped}" OUTPUT_FILE "${profile_path}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "profile.dat could not be patched")
endif()

# The patched player, kept for the replay's home.
file(RELATIVE_PATH profile_relative "${HOME_DIR}" "${profile_path}")
file(COPY_FILE "${profile_path}" "${HOME_DIR}/start_profile.dat")

# The first table of episode 1 has its label at world (230, 340): the screen point (742, 340).
# After the purchase the shop's Play opens the start dialog of level 2, which loads the level.
set(GAME_OPTIONS -record "-demofile=${HOME_DIR}/shop.dmo")
run_game(second 600 "visible btnClickHere" "click btnClickHere" "screen 1" "click btnStart" "screen 4" "frames 5"
         "shot ${SHOTS}/map_show.png" "frames 200" "shot ${SHOTS}/map.png" "click btnPlay" "screen 3"
         "frames 100" "shot ${SHOTS}/shop.png" "move 742,340" "frames 15" "shot ${SHOTS}/hover.png"
         "clickat 742,340" "dialog 107" "shot ${SHOTS}/buy.png" "click btnOK" "nodialog 107" "frames 75"
         "shot ${SHOTS}/bought.png" "click btnPlay" "dialog 117" "frames 10" "shot ${SHOTS}/start.png"
         "click btnStart" "nodialog 117" "screen 2" "frames 100" "shot ${SHOTS}/level.png" "quit")
unset(GAME_OPTIONS)
require_shots(map_show map shop hover buy bought start level)

# The table (place 1 of episode 1) is bought for 120 of the 500 coins; the show cleared the stars;
# level 2 (index 1) is the one played.
read_profile(profile)
field(money "${profile}" 72 4)
field(table "${profile}" 77 1)
field(stars "${profile}" 644 4)
field(level "${profile}" 56 4)
if(NOT money STREQUAL "7c010000" OR NOT table STREQUAL "01" OR NOT stars STREQUAL "00000000"
   OR NOT level STREQUAL "01000000")
  message(FATAL_ERROR
          "profile.dat does not hold the purchase: money ${money}, table ${table}, stars ${stars}, level ${level}")
endif()
