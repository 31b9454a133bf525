# Plays the first level headless from the first start to the map and checks the profile it leaves.
# In: PROGRAM, HOME_DIR, SHOTS (a folder for the screenshots).
file(REMOVE_RECURSE "${HOME_DIR}" "${SHOTS}")
file(MAKE_DIRECTORY "${HOME_DIR}/run" "${SHOTS}")
set(ENV{XDG_DATA_HOME} "${HOME_DIR}/data")
set(ENV{XDG_CONFIG_HOME} "${HOME_DIR}/config")
set(ENV{XDG_RUNTIME_DIR} "${HOME_DIR}/run")

# The first food of the kitchen plan sits at (660, 425): four portions of the budget of four.
set(steps
    "visible btnClickHere" "click btnClickHere" "screen 1" "dialog 103" "type Ann" "enter" "nodialog 103"
    "click btnStart" "screen 2" "dialog 117" "shot ${SHOTS}/start.png" "tutnext" "frames 20"
    "clickat 660,425" "frames 10" "clickat 660,425" "frames 10" "clickat 660,425" "frames 10" "clickat 660,425"
    "frames 10" "click btnStart" "nodialog 117"
    "play 45" "shot ${SHOTS}/middle.png" "play 0" "dialog 114" "visible btnYes" "shot ${SHOTS}/result.png"
    "click btnYes" "screen 4" "shot ${SHOTS}/map.png" "quit")
list(JOIN steps "; " script)
execute_process(COMMAND "${PROGRAM}" --headless --nosound --script "${script}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 450)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the level run failed: ${rc}\n${out}\n${err}")
endif()
foreach(shot start middle result map)
  if(NOT EXISTS "${SHOTS}/${shot}.png")
    message(FATAL_ERROR "no screenshot ${shot}.png\n${err}")
  endif()
endforeach()

# profile.dat: the 48-byte header, then the player's 660-byte record (little-endian fields).
file(GLOB profiles "${HOME_DIR}/data/*/profile.dat")
list(LENGTH profiles found)
if(NOT found EQUAL 1)
  message(FATAL_ERROR "expected one profile.dat, found: ${profiles}")
endif()
file(READ "${profiles}" profile HEX)
function(field out offset bytes)
  math(EXPR at "(48 + ${offset}) * 2")
  math(EXPR digits "${bytes} * 2")
  string(SUBSTRING "${profile}" ${at} ${digits} hex)
  # Little-endian to a number.
  set(value 0)
  math(EXPR last "${digits} - 2")
  foreach(i RANGE ${last} 0 -2)
    string(SUBSTRING "${hex}" ${i} 2 byte)
    math(EXPR value "${value} * 256 + 0x${byte}")
  endforeach()
  set(${out} ${value} PARENT_SCOPE)
endfunction()
field(level 56 4)
field(total 68 4)
field(money 72 4)
field(grade 332 1)
field(score 372 4)
field(firstPlay 584 1)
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
