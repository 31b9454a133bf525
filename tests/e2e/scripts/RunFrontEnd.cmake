# Runs the game headless from the loading screen through the front end's dialogs and checks the
# player files it leaves, or plays back the demo that run recorded. In: PROGRAM, HOME_DIR (the
# recording run's home), SHOTS (a folder for the screenshots), PART: "record" (the run itself),
# "replay" (its demo in a fresh home), "at-home" (three times in a copy of the player's own home),
# "cut-short" (cut by --frames, in such a copy); the playbacks need the recording run's home and
# take PLAY_HOME for theirs.
include("${CMAKE_CURRENT_LIST_DIR}/GameRun.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/Screenshot.cmake")

# play_home_copy(): PLAY_HOME as the recording left the player's home (saves, settings, demo).
function(play_home_copy)
  if(NOT EXISTS "${HOME_DIR}/front.dmo")
    message(FATAL_ERROR "no recording in ${HOME_DIR}: the e2e_front_end_headless run must come first")
  endif()
  file(REMOVE_RECURSE "${PLAY_HOME}")
  file(MAKE_DIRECTORY "${PLAY_HOME}/run")
  file(COPY "${HOME_DIR}/data" "${HOME_DIR}/config" DESTINATION "${PLAY_HOME}")
  file(COPY_FILE "${HOME_DIR}/front.dmo" "${PLAY_HOME}/front.dmo")
endfunction()

if(PART STREQUAL "replay")
  # The recorded run, replayed headless in a fresh home, would save the same player file.
  play_home_copy()
  replay_demo(front-end 400 "${PLAY_HOME}/front.dmo" "${PLAY_HOME}/fresh")
  require_replayed_profile()
  return()
elseif(PART STREQUAL "at-home")
  # In the player's own home, which the recording left with its saves and settings, the demo plays
  # back as often as it is asked to, and leaves the files as they were each time.
  play_home_copy()
  foreach(round 1 2 3)
    play_demo(front-end-at-home-${round} 400 "${PLAY_HOME}/front.dmo" "${PLAY_HOME}")
    require_replayed_profile()
  endforeach()
  return()
elseif(PART STREQUAL "cut-short")
  # A playback the user cuts short with --frames, before the recording's end, is no damaged demo.
  play_home_copy()
  play_demo(front-end-cut-short 400 "${PLAY_HOME}/front.dmo" "${PLAY_HOME}" --frames 20)
  return()
elseif(NOT PART STREQUAL "record")
  message(FATAL_ERROR "PART is record, replay, at-home or cut-short, not ${PART}")
endif()

fresh_game_home()
# Each dialog of the main menu, once its hover fades ended, shot twice a third of a second apart
# while the menu's figure and glows move beneath: its panel must show the same both times.
# Panels: the layouts' "sprBack" boxes.
set(panels "options 212 164 600 440" "scores 192 74 640 620" "trophies 112 94 800 580" "players 262 74 500 620"
           "exit 302 234 420 300")
foreach(panel IN LISTS panels)
  string(REPLACE " " ";" panel "${panel}")
  list(GET panel 0 name)
  set(still_panel_shots_${name} "frames 40" "shot ${SHOTS}/${name}-a.bmp" "frames 17" "shot ${SHOTS}/${name}-b.bmp")
endforeach()
set(steps
    "visible btnClickHere" "click btnClickHere" "screen 1"
    # A first start asks for a name.
    "dialog 103" "shot ${SHOTS}/name.png" "type Ann" "enter" "nodialog 103"
    "click btnOptions" "dialog 102" "drag progSound 0.3" "drag progMusic 0.8" "frames 5"
    "shot ${SHOTS}/options.png" ${still_panel_shots_options} "click btnOk" "nodialog 102"
    "click btnHighscore" "dialog 128" "shot ${SHOTS}/scores.png" ${still_panel_shots_scores} "click btnOk"
    "nodialog 128"
    "click btnTrophy" "dialog 127" "shot ${SHOTS}/trophies.png" ${still_panel_shots_trophies} "click btnOK"
    "nodialog 127"
    "click btnWelcome" "dialog 101" "shot ${SHOTS}/players.png" ${still_panel_shots_players} "click btnOk"
    "nodialog 101"
    "click btnExit" "dialog 100" "shot ${SHOTS}/exit.png" ${still_panel_shots_exit} "click btnYes")
set(GAME_OPTIONS -record "-demofile=${HOME_DIR}/front.dmo")
run_game(front-end 400 ${steps})
require_shots(name options scores trophies players exit)
foreach(panel IN LISTS panels)
  string(REPLACE " " ";" panel "${panel}")
  list(GET panel 0 name)
  list(SUBLIST panel 1 4 area)
  compare_screen_area("${SHOTS}/${name}-a.bmp" "${SHOTS}/${name}-b.bmp" ${area} differs)
  if(NOT differs STREQUAL "")
    message(FATAL_ERROR "the ${name} dialog's panel changed under it while the menu moved: ${differs}")
  endif()
endforeach()

# profile.dat: the 48-byte header and one 660-byte record of the player "Ann" with the dragged
# volumes (music 0.8 at record offset 44, sound 0.3 at 48, little-endian floats).
read_profile(profile)
string(LENGTH "${profile}" digits)
if(NOT digits EQUAL 1416)
  message(FATAL_ERROR "profile.dat holds ${digits} hex digits, not 708 bytes")
endif()
string(SUBSTRING "${profile}" 0 8 count)
string(SUBSTRING "${profile}" 8 12 headerName)
string(SUBSTRING "${profile}" 96 12 recordName)
string(SUBSTRING "${profile}" 184 8 music)
string(SUBSTRING "${profile}" 192 8 sound)
if(NOT count STREQUAL "01000000" OR NOT headerName STREQUAL "41006e006e00" OR NOT recordName STREQUAL "41006e006e00")
  message(FATAL_ERROR "profile.dat does not hold the one player Ann: ${count} ${headerName} ${recordName}")
endif()
if(NOT music STREQUAL "cdcc4c3f" OR NOT sound STREQUAL "9a99993e")
  message(FATAL_ERROR "profile.dat volumes are not the dragged 0.8 and 0.3: music ${music}, sound ${sound}")
endif()

# The engine's settings: written at the end, with the volumes in percent.
file(GLOB settings "${HOME_DIR}/config/*/settings.reg")
if(NOT settings)
  message(FATAL_ERROR "no settings file written")
endif()
file(READ "${settings}" text)
if(NOT text MATCHES "\"MusicVolume\"=dword:00000050" OR NOT text MATCHES "\"SfxVolume\"=dword:0000001e")
  message(FATAL_ERROR "the settings do not hold the volumes 80 and 30:\n${text}")
endif()

