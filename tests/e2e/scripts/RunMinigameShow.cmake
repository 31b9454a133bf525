# Plays one minigame of the sample data headless with minigameshow --script and checks the last
# result line it prints. In: PROGRAM, ROOT, HOME_DIR, GAME, SCRIPT, EXPECTED (a regular
# expression the output must match).
file(REMOVE_RECURSE "${HOME_DIR}")
file(MAKE_DIRECTORY "${HOME_DIR}/run")
set(ENV{XDG_DATA_HOME} "${HOME_DIR}/data")
set(ENV{XDG_CONFIG_HOME} "${HOME_DIR}/config")
set(ENV{XDG_RUNTIME_DIR} "${HOME_DIR}/run")
execute_process(COMMAND "${PROGRAM}" --headless --game "${GAME}" --script "${SCRIPT}" --frames 4000 "-changedir=${ROOT}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 200)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "minigameshow failed: ${rc}\n${out}\n${err}")
endif()
if(NOT out MATCHES "${EXPECTED}")
  message(FATAL_ERROR "unexpected result of ${GAME} ${SCRIPT}:\n${out}\nexpected to match: ${EXPECTED}\n${err}")
endif()
