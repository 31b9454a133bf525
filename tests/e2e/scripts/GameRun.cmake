# Running the game headless from the e2e scripts and reading the player file it leaves (include() it).
# The caller sets PROGRAM, HOME_DIR and SHOTS.

# A fresh per-user home (data, settings, runtime folders) and an empty screenshot folder.
macro(fresh_game_home)
  file(REMOVE_RECURSE "${HOME_DIR}" "${SHOTS}")
  file(MAKE_DIRECTORY "${HOME_DIR}/run" "${SHOTS}")
  set(ENV{XDG_DATA_HOME} "${HOME_DIR}/data")
  set(ENV{XDG_CONFIG_HOME} "${HOME_DIR}/config")
  set(ENV{XDG_RUNTIME_DIR} "${HOME_DIR}/run")
endmacro()

# run_game(<name> <timeout> <step>...): the game driven by the script steps; fails with its output.
# GAME_OPTIONS, when set, are further options of the program (a demo to record, a last screenshot).
function(run_game name timeout)
  list(JOIN ARGN "; " script)
  execute_process(COMMAND "${PROGRAM}" --headless --nosound ${GAME_OPTIONS} --script "${script}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${timeout})
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the ${name} run failed: ${rc}\n${out}\n${err}")
  endif()
  set(run_error "${err}" PARENT_SCOPE)
endfunction()

# require_shots(<name>...): each SHOTS/<name>.png was written.
function(require_shots)
  foreach(shot ${ARGN})
    if(NOT EXISTS "${SHOTS}/${shot}.png")
      message(FATAL_ERROR "no screenshot ${shot}.png\n${run_error}")
    endif()
  endforeach()
endfunction()

# read_profile(<out>): the one profile.dat as hex digits; its path in profile_path.
function(read_profile out)
  file(GLOB profiles "${HOME_DIR}/data/*/profile.dat")
  list(LENGTH profiles found)
  if(NOT found EQUAL 1)
    message(FATAL_ERROR "expected one profile.dat, found: ${profiles}")
  endif()
  file(READ "${profiles}" profile HEX)
  set(${out} "${profile}" PARENT_SCOPE)
  set(profile_path "${profiles}" PARENT_SCOPE)
endfunction()

# profile_field(<out> <offset> <bytes>): a little-endian field of the player's record in the profile
# read_profile found (the record follows the file's 48-byte header); needs Screenshot.cmake's read_le.
function(profile_field out offset bytes)
  math(EXPR at "48 + ${offset}")
  read_le("${profile_path}" ${at} ${bytes} value)
  set(${out} ${value} PARENT_SCOPE)
endfunction()

# read_first_level_result(): from the one profile.dat, the fields a play of level 1-1 leaves:
# level (the current one), total, money, that level's grade and score, and firstPlay.
macro(read_first_level_result)
  read_profile(profile)
  profile_field(level 56 4)
  profile_field(total 68 4)
  profile_field(money 72 4)
  profile_field(grade 332 1)
  profile_field(score 372 4)
  profile_field(firstPlay 584 1)
endmacro()

# player_files(<out> <home>): the player files, the settings and the copies kept aside in <home>,
# each with its hash. A settings file that holds no value counts as none: the start-up marks the
# run in progress before it knows it replays, and takes the mark back.
function(player_files out home)
  file(GLOB_RECURSE files "${home}/data/*.dat" "${home}/data/*.dat.bak*" "${home}/config/*.reg*")
  set(listing "")
  foreach(found ${files})
    file(READ "${found}" text)
    if(found MATCHES "settings.reg$" AND NOT text MATCHES "\"=")
      continue()
    endif()
    file(SHA256 "${found}" hash)
    file(RELATIVE_PATH relative "${home}" "${found}")
    string(APPEND listing "${relative} ${hash}\n")
  endforeach()
  set(${out} "${listing}" PARENT_SCOPE)
endfunction()

# play_demo(<name> <timeout> <demo> <home> [<option>...]): the demo played back headless in <home>
# as it stands, with the further program options. The playback ends with 0, reports no damaged
# demo, and leaves the player files and the settings in <home> byte for byte as they were.
function(play_demo name timeout demo home)
  player_files(before "${home}")
  set(ENV{XDG_DATA_HOME} "${home}/data")
  set(ENV{XDG_CONFIG_HOME} "${home}/config")
  set(ENV{XDG_RUNTIME_DIR} "${home}/run")
  execute_process(COMMAND "${PROGRAM}" --headless --nosound ${ARGN} -play "-demofile=${demo}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${timeout})
  set(ENV{XDG_DATA_HOME} "${HOME_DIR}/data")
  set(ENV{XDG_CONFIG_HOME} "${HOME_DIR}/config")
  set(ENV{XDG_RUNTIME_DIR} "${HOME_DIR}/run")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the ${name} replay failed: ${rc}\n${out}\n${err}")
  endif()
  if("${out}${err}" MATCHES "Invalid demo file|does not match this run")
    message(FATAL_ERROR "the ${name} replay took the demo for a damaged one:\n${out}\n${err}")
  endif()
  player_files(after "${home}")
  if(NOT before STREQUAL after)
    message(FATAL_ERROR "the ${name} replay changed the player's files:\nbefore:\n${before}after:\n${after}\n${err}")
  endif()
  set(run_error "${err}" PARENT_SCOPE)
endfunction()

# replay_demo(<name> <timeout> <demo> <home> [<profile> <relative>]): the recorded demo replayed
# headless in a fresh home (holding the player file <profile> at <relative> when given) by
# play_demo; it ends where the recorded run quit. No fast-forward: the layouts place their buttons
# as they are drawn, so a jump that draws nothing would miss the recorded clicks.
function(replay_demo name timeout demo home)
  file(REMOVE_RECURSE "${home}")
  file(MAKE_DIRECTORY "${home}/run")
  if(ARGC GREATER 5)
    get_filename_component(folder "${home}/${ARGV5}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(COPY_FILE "${ARGV4}" "${home}/${ARGV5}")
  endif()
  play_demo(${name} ${timeout} "${demo}" "${home}")
  set(run_error "${run_error}" PARENT_SCOPE)
endfunction()

# require_replayed_profile(): the last replay's saves of profile.dat (which it leaves on disk as it
# was) would each have written the recording's bytes.
function(require_replayed_profile)
  if(NOT run_error MATCHES "profile.dat left as it was; the replay's bytes are the recording's")
    message(FATAL_ERROR "the replay did not save profile.dat as the recording did\n${run_error}")
  endif()
  if(run_error MATCHES "the replay's bytes differ from the recording's")
    message(FATAL_ERROR "the replay's profile.dat differs from the recording's:\n${run_error}")
  endif()
endfunction()
