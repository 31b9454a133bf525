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
function(run_game name timeout)
  list(JOIN ARGN "; " script)
  execute_process(COMMAND "${PROGRAM}" --headless --nosound --script "${script}"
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
