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

# replay_demo(<name> <timeout> <demo> <home> [<profile> <relative>]): the recorded demo replayed
# headless in a fresh home (holding the player file <profile> at <relative>, the recording's start,
# when given); it ends where the recorded run quit. No fast-forward: the layouts place their buttons
# as they are drawn, so a jump that draws nothing would miss the recorded clicks.
function(replay_demo name timeout demo home)
  file(REMOVE_RECURSE "${home}")
  file(MAKE_DIRECTORY "${home}/run")
  if(ARGC GREATER 5)
    get_filename_component(folder "${home}/${ARGV5}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(COPY_FILE "${ARGV4}" "${home}/${ARGV5}")
  endif()
  set(ENV{XDG_DATA_HOME} "${home}/data")
  set(ENV{XDG_CONFIG_HOME} "${home}/config")
  set(ENV{XDG_RUNTIME_DIR} "${home}/run")
  execute_process(COMMAND "${PROGRAM}" --headless --nosound -play "-demofile=${demo}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${timeout})
  set(ENV{XDG_DATA_HOME} "${HOME_DIR}/data")
  set(ENV{XDG_CONFIG_HOME} "${HOME_DIR}/config")
  set(ENV{XDG_RUNTIME_DIR} "${HOME_DIR}/run")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the ${name} replay failed: ${rc}\n${out}\n${err}")
  endif()
  set(run_error "${err}" PARENT_SCOPE)
endfunction()

# require_replayed_profile(<home>): the replay in <home> wrote the recording's profile.dat byte for
# byte, but for the full-screen flag (record offset 40): a replay always runs in a window, and the
# game stores the mode it really runs in.
function(require_replayed_profile home)
  read_profile(recorded)
  file(GLOB replayed "${home}/data/*/profile.dat")
  if(NOT replayed)
    message(FATAL_ERROR "the replay wrote no profile.dat\n${run_error}")
  endif()
  file(READ "${replayed}" replayed HEX)
  foreach(var recorded replayed)
    string(SUBSTRING "${${var}}" 0 176 head)
    string(SUBSTRING "${${var}}" 178 -1 tail)
    set(${var} "${head}${tail}")
  endforeach()
  if(NOT recorded STREQUAL replayed)
    message(FATAL_ERROR "the replay's profile.dat differs from the recording's:\n${recorded}\n${replayed}\n${run_error}")
  endif()
endfunction()
