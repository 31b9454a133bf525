# In: PROGRAM, SOUNDMAKER, PAKBUILDER, OUT.
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}/run")
set(config "${OUT}/config/Orvel")
set(ENV{XDG_DATA_HOME} "${OUT}/data")
set(ENV{XDG_CONFIG_HOME} "${OUT}/config")
set(ENV{XDG_RUNTIME_DIR} "${OUT}/run")
set(ENV{ORVEL_DIAGNOSTICS_LOG} "")

# run_program(<expected exit: 0 or FAIL> <what> args...): runs the program, sets SAID to
# everything it printed.
function(run_program expected what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
  if((expected STREQUAL "FAIL" AND rc EQUAL 0) OR (expected STREQUAL "0" AND NOT rc EQUAL 0))
    message(FATAL_ERROR "${what}: exit ${rc}\n${out}${err}")
  endif()
  set(SAID "${out}${err}" PARENT_SCOPE)
endfunction()

function(expect_said what text)
  string(FIND "${SAID}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what}: \"${text}\" not said:\n${SAID}")
  endif()
endfunction()

# Options the program does not know end it with a failing code, naming the option.
foreach(option extra -bogus)
  run_program(FAIL "option ${option}" "${PROGRAM}" --engine-test --headless --frames 5 ${option})
  expect_said("option ${option}" "Invalid command line parameter: ${option}")
endforeach()

# No display and no --headless: said, and a failing exit.
run_program(FAIL "no display" env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "${PROGRAM}" --engine-test --frames 5)
expect_said("no display" "no display could be opened")

# A settings file with a damaged line and a volume out of range: the good values stay, the
# volume is held to 100 %, the damage is reported once and the file kept as .bad.
set(damaged "# settings\n[\"\"]\n\"MusicVolume\"=dword:000000c8\nnot a setting\n\"SfxVolume\"=dword:0000001e\n\"PreferredX\"=dword:00000028\n")
file(WRITE "${config}/settings.reg" "${damaged}")
run_program(0 "damaged settings" "${PROGRAM}" --engine-test --headless --nosound --frames 5)
file(READ "${config}/settings.reg.bad" kept)
file(READ "${config}/settings.reg" saved)
if(NOT kept STREQUAL damaged)
  message(FATAL_ERROR "the damaged file was not kept:\n${kept}")
endif()
foreach(line "\"MusicVolume\"=dword:00000064" "\"SfxVolume\"=dword:0000001e" "\"PreferredX\"=dword:00000028")
  string(FIND "${saved}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the saved settings lack ${line}:\n${saved}")
  endif()
endforeach()
file(READ "${OUT}/data/Orvel/diagnostics.log" log)
string(REGEX MATCHALL "damaged line 4 ignored" reports "${log}")
list(LENGTH reports count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "the damaged line was reported ${count} times:\n${log}")
endif()

# The title font's cache: a descriptor emptied by a kill is made again without an error; a file
# where the font folder belongs ends the run with one line and a failing exit.
set(fonts "${OUT}/data/Orvel/fonts")
file(WRITE "${fonts}/general.txt" "")
run_program(0 "emptied font cache" "${PROGRAM}" --engine-test --headless --nosound --frames 3)
file(SIZE "${fonts}/general.txt" descriptor_size)
if(descriptor_size LESS 100 OR SAID MATCHES "Font Descriptor Error")
  message(FATAL_ERROR "the emptied font descriptor was not made again (${descriptor_size} bytes):\n${SAID}")
endif()
file(REMOVE_RECURSE "${fonts}")
file(WRITE "${fonts}" "a file where the font folder belongs")
run_program(FAIL "blocked font folder" "${PROGRAM}" --engine-test --headless --nosound --frames 3)
string(REGEX MATCHALL "cannot make the image font" said_font "${SAID}")
list(LENGTH said_font font_lines)
if(NOT font_lines EQUAL 1 OR NOT SAID MATCHES "cannot make the image font [^\n]*fonts/general: cannot make the folder")
  message(FATAL_ERROR "the unmakeable font was not said in one line:\n${SAID}")
endif()
file(REMOVE "${fonts}")

# The lock files live in the program's own runtime folder.
if(NOT EXISTS "${OUT}/run/Orvel/OrvelMutex" OR EXISTS "${OUT}/run/OrvelMutex")
  message(FATAL_ERROR "the lock file is not in ${OUT}/run/Orvel")
endif()

# A folder where the settings file belongs: reported, the run goes on, the folder stays.
file(REMOVE "${config}/settings.reg")
file(MAKE_DIRECTORY "${config}/settings.reg/inside")
run_program(0 "settings folder" "${PROGRAM}" --engine-test --headless --nosound --frames 5)
expect_said("settings folder" "is not a file")
if(NOT IS_DIRECTORY "${config}/settings.reg/inside")
  message(FATAL_ERROR "the folder in place of the settings file was touched")
endif()

# A home folder that does not exist is never made: the game runs on, keeping neither its
# settings nor its player file.
run_program(0 "missing home" env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_RUNTIME_DIR "HOME=${OUT}/gone/home"
            "${PROGRAM}" --headless --nosound --frames 5)
expect_said("missing home" "the home folder ${OUT}/gone/home does not exist")
if(EXISTS "${OUT}/gone")
  message(FATAL_ERROR "the missing home folder was made")
endif()

# The README's archive command: the program finds its sounds in the archive alone.
file(MAKE_DIRECTORY "${OUT}/pak")
execute_process(COMMAND "${SOUNDMAKER}" --out "${OUT}/pak/data/sound" RESULT_VARIABLE rc TIMEOUT 300)
execute_process(COMMAND "${PAKBUILDER}" data main.pak WORKING_DIRECTORY "${OUT}/pak" RESULT_VARIABLE packed TIMEOUT 300)
if(NOT rc EQUAL 0 OR NOT packed EQUAL 0)
  message(FATAL_ERROR "making the archive failed: ${rc} ${packed}")
endif()
file(REMOVE_RECURSE "${OUT}/pak/data" "${OUT}/data/Orvel/cached")
run_program(0 "sounds from the archive" "${PROGRAM}" --engine-test --headless --frames 5 "-changedir=${OUT}/pak")
string(FIND "${SAID}" "cannot load data/sound" missing)
if(NOT missing EQUAL -1)
  message(FATAL_ERROR "the archive made by \"pakbuilder data main.pak\" does not serve the sounds:\n${SAID}")
endif()
# Screenshots: named from the folder the user is in, written as the extension says.
file(MAKE_DIRECTORY "${OUT}/cwd")
foreach(shot "rel.png;89504e47" "rel.jpg;ffd8ff" "rel.bmp;424d")
  list(GET shot 0 name)
  list(GET shot 1 magic)
  execute_process(COMMAND "${PROGRAM}" --engine-test --headless --nosound --frames 3 --screenshot ${name}
                  WORKING_DIRECTORY "${OUT}/cwd" RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET TIMEOUT 300)
  if(NOT rc EQUAL 0 OR NOT EXISTS "${OUT}/cwd/${name}")
    message(FATAL_ERROR "--screenshot ${name}: exit ${rc}, not written in the user's folder")
  endif()
  string(LENGTH "${magic}" magic_length)
  math(EXPR magic_bytes "${magic_length} / 2")
  file(READ "${OUT}/cwd/${name}" head LIMIT ${magic_bytes} HEX)
  if(NOT head STREQUAL magic)
    message(FATAL_ERROR "--screenshot ${name} starts with ${head}, not ${magic}")
  endif()
endforeach()
execute_process(COMMAND "${PROGRAM}" --engine-test --headless --nosound --frames 3 --screenshot x.gif
                WORKING_DIRECTORY "${OUT}/cwd" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
if(rc EQUAL 0 OR EXISTS "${OUT}/cwd/x.gif" OR NOT err MATCHES "not as x.gif")
  message(FATAL_ERROR "--screenshot x.gif was not refused: exit ${rc}\n${out}${err}")
endif()

message(STATUS "exit codes, settings, folders and the archive as a new user meets them")
