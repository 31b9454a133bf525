# The game started on damaged files, as a hostile user leaves them: each start reaches the main
# menu (and saves a new player) or ends with a clear message and exit code 1; the damaged player
# files are kept, and the player is told. Large files are made sparse here, never stored.
# In: PROGRAM, DATA (the built data folder), OUT.
file(REMOVE_RECURSE "${OUT}")
set(ENV{ORVEL_DIAGNOSTICS_LOG} "")
set(ENV{SDL_AUDIODRIVER} dummy)

# mirror(<src> <dst> <path>): dst holds links to src's entries, but the entries along the
# relative path are real: its folders made, its file copied, so that it can be damaged.
function(mirror src dst path)
  file(MAKE_DIRECTORY "${dst}")
  string(FIND "${path}" "/" slash)
  if(slash EQUAL -1)
    set(first "${path}")
    set(rest "")
  else()
    string(SUBSTRING "${path}" 0 ${slash} first)
    math(EXPR after "${slash} + 1")
    string(SUBSTRING "${path}" ${after} -1 rest)
  endif()
  file(GLOB entries RELATIVE "${src}" "${src}/*")
  foreach(entry IN LISTS entries)
    if(NOT entry STREQUAL first)
      file(CREATE_LINK "${src}/${entry}" "${dst}/${entry}" SYMBOLIC)
    elseif(rest STREQUAL "")
      file(COPY_FILE "${src}/${entry}" "${dst}/${entry}")
    else()
      mirror("${src}/${entry}" "${dst}/${entry}" "${rest}")
    endif()
  endforeach()
endfunction()

# A fresh per-user home for a case.
macro(fresh_home name)
  set(home "${OUT}/${name}/home")
  file(MAKE_DIRECTORY "${home}/run")
  set(ENV{XDG_DATA_HOME} "${home}/data")
  set(ENV{XDG_CONFIG_HOME} "${home}/config")
  set(ENV{XDG_RUNTIME_DIR} "${home}/run")
endmacro()

# start(<name> <game folder> <expected exit code> <step>...): one headless start with the script
# steps; its output in said.
function(start name game expected)
  list(JOIN ARGN "; " script)
  execute_process(COMMAND "${PROGRAM}" --headless "-changedir=${game}" --script "${script}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
  if(NOT rc STREQUAL "${expected}")
    message(FATAL_ERROR "${name}: the start ended with ${rc}, not ${expected}:\n${out}${err}")
  endif()
  set(said "${out}${err}" PARENT_SCOPE)
endfunction()

function(require_said name text)
  string(FIND "${said}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${name}: \"${text}\" not said:\n${said}")
  endif()
endfunction()

set(to_menu "visible btnClickHere" "click btnClickHere" "screen 1" "quit")

# Data files: a music file grown to 2 GiB plays nothing and the menu is reached; a damaged sound
# effect, text table or font descriptor ends the start with its message and exit code 1.
set(game "${OUT}/music/game")
mirror("${DATA}" "${game}/data" "sound/menu.ogg")
execute_process(COMMAND truncate -s 2147487744 "${game}/data/sound/menu.ogg")
fresh_home(music)
start(music "${game}" 0 ${to_menu})
require_said(music "data/sound/menu.ogg is larger than a music file can be")

set(game "${OUT}/effect/game")
mirror("${DATA}" "${game}/data" "sound/effects/btn_clk.wav")
file(SIZE "${game}/data/sound/effects/btn_clk.wav" size)
execute_process(COMMAND head -c ${size} /dev/zero OUTPUT_FILE "${game}/data/sound/effects/btn_clk.wav.zero")
file(RENAME "${game}/data/sound/effects/btn_clk.wav.zero" "${game}/data/sound/effects/btn_clk.wav")
fresh_home(effect)
start(effect "${game}" 1 ${to_menu})
require_said(effect "message box [FATAL ERROR] Failed to load sound: data/sound/effects/btn_clk")

set(game "${OUT}/texts/game")
mirror("${DATA}" "${game}/data" "data.txt")
file(REMOVE "${game}/data/data.txt")
file(MAKE_DIRECTORY "${game}/data/data.txt")
fresh_home(texts)
start(texts "${game}" 1 ${to_menu})
require_said(texts "message box [FATAL ERROR] The game text file \"data\\data.txt\" is missing or damaged.")

# A font descriptor grown to 2 GB is refused as damaged at once, read no further than its limit,
# in one message: the failed resource group that follows says nothing more.
set(game "${OUT}/font/game")
mirror("${DATA}" "${game}/data" "fonts/general.txt")
execute_process(COMMAND truncate -s 2147483648 "${game}/data/fonts/general.txt")
fresh_home(font)
start(font "${game}" 1 ${to_menu})
require_said(font "message box [FATAL ERROR] Font Descriptor Error in data/fonts/general.txt")
require_said(font "File Too Large")
string(REGEX MATCHALL "message box" boxes "${said}")
list(LENGTH boxes count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "font: ${count} message boxes for one damaged descriptor:\n${said}")
endif()

# data.dtm grown to 2 GiB - 1 is refused at once, not read.
set(game "${OUT}/layouts/game")
mirror("${DATA}" "${game}/data" "data.dtm")
execute_process(COMMAND truncate -s 2147483647 "${game}/data/data.dtm")
fresh_home(layouts)
start(layouts "${game}" 1 ${to_menu})
require_said(layouts "message box [FATAL ERROR] The game data file \"data\\data.dtm\" is missing or damaged.")
require_said(layouts "2147483647 bytes, more than the 67108864 this file may hold")

# A named pipe in place of a data file, or given as the demo to play, is refused at once (an open
# of it would wait for ever, before any window and past SIGTERM): the start ends with its message,
# or goes on without the file it could do without. A hang fails the start's time limit.
foreach(case "data.txt;1;The game text file \"data\\data.txt\" is missing or damaged."
             "data.dtm;1;The game data file \"data\\data.dtm\" is missing or damaged."
             "fonts/general.txt;1;Failed to load font: data/fonts/general.txt"
             "splash/param.ini;0;param.ini: a named pipe, not a file: not opened")
  list(GET case 0 file)
  list(GET case 1 code)
  list(GET case 2 text)
  string(MAKE_C_IDENTIFIER "pipe_${file}" name)
  set(game "${OUT}/${name}/game")
  mirror("${DATA}" "${game}/data" "${file}")
  file(REMOVE "${game}/data/${file}")
  execute_process(COMMAND mkfifo "${game}/data/${file}" RESULT_VARIABLE made)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "mkfifo ${game}/data/${file} failed")
  endif()
  fresh_home(${name})
  start(${name} "${game}" ${code} ${to_menu})
  require_said(${name} "${text}")
endforeach()
set(game "${OUT}/pipe_demo/game")
mirror("${DATA}" "${game}/data" "data.txt")
execute_process(COMMAND mkfifo "${OUT}/pipe_demo/run.dmo")
fresh_home(pipe_demo)
execute_process(COMMAND "${PROGRAM}" --headless "-changedir=${game}" -play "-demofile=${OUT}/pipe_demo/run.dmo"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
set(said "${out}${err}")
if(NOT rc STREQUAL "1")
  message(FATAL_ERROR "pipe_demo: the start ended with ${rc}, not 1:\n${said}")
endif()
require_said(pipe_demo "message box [FATAL ERROR] Demo file is not a readable file: ${OUT}/pipe_demo/run.dmo")

# Empty folders beside the data, "DATA" holding the 64 spellings of "images": the pictures under
# data/images/map and every other file are still found, and the start shows no message.
set(game "${OUT}/siblings/game")
mirror("${DATA}" "${game}/data" "data.txt")
foreach(mask RANGE 63)
  set(spelled "")
  set(letter 0)
  foreach(char i m a g e s)
    math(EXPR upper "(${mask} >> ${letter}) & 1")
    if(upper)
      string(TOUPPER "${char}" char)
    endif()
    string(APPEND spelled "${char}")
    math(EXPR letter "${letter} + 1")
  endforeach()
  file(MAKE_DIRECTORY "${game}/DATA/${spelled}")
endforeach()
fresh_home(siblings)
start(siblings "${game}" 0 "visible btnClickHere" "click btnClickHere" "screen 1" "quit")
string(FIND "${said}" "message box" box)
if(NOT box EQUAL -1)
  message(FATAL_ERROR "siblings: the start showed a message:\n${said}")
endif()

# Player files: a player is made; then profile.dat loses its header and grows to 2 GB (the
# player's record, then zeros), highscore.dat becomes a folder and settings.reg grows to 2 GB.
# The next start tells the player in one message, keeps the damaged files, and a new player is
# saved beside the kept one.
set(game "${OUT}/players/game")
mirror("${DATA}" "${game}/data" "data.txt")
fresh_home(players)
set(new_player "visible btnClickHere" "click btnClickHere" "screen 1" "dialog 103" "type NAME" "enter"
               "nodialog 103" "click btnExit" "dialog 100" "click btnYes")
string(REPLACE "NAME" "Ann" steps "${new_player}")
start(first "${game}" 0 ${steps})
file(GLOB profile "${home}/data/*/profile.dat")
file(GLOB settings "${home}/config/*/settings.reg")
if(NOT profile OR NOT settings)
  message(FATAL_ERROR "the first start left no profile.dat or settings.reg:\n${said}")
endif()
get_filename_component(folder "${profile}" DIRECTORY)
file(READ "${profile}" ann HEX OFFSET 48)
execute_process(COMMAND dd if=/dev/zero "of=${profile}" bs=48 count=1 conv=notrunc status=none)
execute_process(COMMAND truncate -s 2000000000 "${profile}")
execute_process(COMMAND truncate -s 2000000000 "${settings}")
file(MAKE_DIRECTORY "${folder}/highscore.dat/inside")
string(REPLACE "NAME" "Bob" steps "${new_player}")
start(damaged "${game}" 0 ${steps})
require_said(damaged "The saved players could not be read: \"profile.dat\" is damaged.\nThe file is kept as ${folder}/profile.dat.bak.")
require_said(damaged "The saved high scores could not be read: \"highscore.dat\" is damaged.\nThe file is kept as ${folder}/highscore.dat.bak.")
require_said(damaged "larger than a settings file can be")
file(SIZE "${folder}/profile.dat.bak" kept)
string(LENGTH "${ann}" digits)
math(EXPR bytes "${digits} / 2")
file(READ "${folder}/profile.dat.bak" kept_record HEX OFFSET 48 LIMIT ${bytes})
if(NOT kept EQUAL 2000000000 OR NOT kept_record STREQUAL ann)
  message(FATAL_ERROR "profile.dat.bak does not hold the old player (${kept} bytes)")
endif()
file(SIZE "${profile}" size)
file(READ "${profile}" bob HEX OFFSET 48 LIMIT 6)
if(NOT size EQUAL 708 OR NOT bob STREQUAL "42006f006200")
  message(FATAL_ERROR "profile.dat does not hold the new player alone: ${size} bytes, ${bob}")
endif()
if(NOT IS_DIRECTORY "${folder}/highscore.dat.bak/inside")
  message(FATAL_ERROR "the folder in place of highscore.dat was not kept")
endif()
file(SIZE "${settings}.bad" bad)
if(NOT bad EQUAL 1048576)
  message(FATAL_ERROR "settings.reg.bad holds ${bad} bytes, not the first 1 MiB")
endif()

# Files the game reads as they are, however long or short: profile.dat grown to 2 GB behind its
# player and a highscore.dat of 7 bytes. The player plays on, nothing is said or kept aside, and
# the exit save writes the player's list as it is.
execute_process(COMMAND truncate -s 2000000000 "${profile}")
file(WRITE "${folder}/highscore.dat" "scores!")
start(grown "${game}" 0 "visible btnClickHere" "click btnClickHere" "screen 1" "nodialog 103" "quit")
string(FIND "${said}" "could not be read" told)
if(NOT told EQUAL -1 OR EXISTS "${folder}/profile.dat.bak.2" OR EXISTS "${folder}/highscore.dat.bak.2")
  message(FATAL_ERROR "a file the game reads was called damaged or kept aside:\n${said}")
endif()
file(SIZE "${profile}" size)
file(READ "${profile}" bob HEX OFFSET 48 LIMIT 6)
if(NOT size EQUAL 708 OR NOT bob STREQUAL "42006f006200")
  message(FATAL_ERROR "profile.dat does not hold the player after the grown start: ${size} bytes, ${bob}")
endif()
