# In: TOOLS (list of tool programs), FONTMAKER, WALKGRIDSHOW, DATA (a built data folder), OUT.
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")

foreach(tool ${TOOLS})
  get_filename_component(name "${tool}" NAME)
  execute_process(COMMAND "${tool}" --help WORKING_DIRECTORY "${OUT}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE complained TIMEOUT 180)
  if(NOT rc EQUAL 0 OR NOT said MATCHES "^${name}: [a-z]" OR NOT said MATCHES "usage: ${name}" OR NOT said MATCHES "--help")
    message(FATAL_ERROR "${name} --help: exit ${rc}\n${said}${complained}")
  endif()
  execute_process(COMMAND "${tool}" --no-such-option WORKING_DIRECTORY "${OUT}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE complained TIMEOUT 180)
  if(NOT rc EQUAL 2 OR NOT complained MATCHES "usage: ${name}")
    message(FATAL_ERROR "${name} with a wrong option: exit ${rc}\n${said}${complained}")
  endif()
endforeach()
file(GLOB left RELATIVE "${OUT}" "${OUT}/*")
if(left)
  message(FATAL_ERROR "asking for help wrote files: ${left}")
endif()

# The font maker makes the folder it writes into.
execute_process(COMMAND "${FONTMAKER}" --out "${OUT}/data/fonts/general" --family "DejaVu Sans" --size 12 --outline 1
                RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE complained TIMEOUT 300)
if(NOT rc EQUAL 0 OR NOT EXISTS "${OUT}/data/fonts/general.png" OR NOT EXISTS "${OUT}/data/fonts/general.txt")
  message(FATAL_ERROR "fontmaker into a new folder: exit ${rc}\n${said}${complained}")
endif()
# The first cafe's walk grid: the waiter reaches every seat of every table.
execute_process(COMMAND "${WALKGRIDSHOW}" --data "${DATA}" --episode 0 --out "${OUT}/walkgrid0.png"
                RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE complained TIMEOUT 300)
if(NOT rc EQUAL 0 OR NOT said MATCHES "episode 0: [0-9]+ outlines, [1-9][0-9]* routes, 0 seats out of reach"
   OR NOT EXISTS "${OUT}/walkgrid0.png")
  message(FATAL_ERROR "walkgridshow on episode 0: exit ${rc}\n${said}${complained}")
endif()
message(STATUS "every tool's --help and usage; fontmaker made ${OUT}/data/fonts; ${said}")

# The tools that read the game's data find the build's from their own folder when they are started
# where there is none (the reported fault: a tool run from its folder ended without a word).
file(MAKE_DIRECTORY "${OUT}/empty")
execute_process(COMMAND "${WALKGRIDSHOW}" --episode 0 --out "${OUT}/walkgrid-found.png" WORKING_DIRECTORY "${OUT}/empty"
                RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE complained TIMEOUT 300)
if(NOT rc EQUAL 0 OR NOT said MATCHES "episode 0: [0-9]+ outlines, [1-9][0-9]* routes, 0 seats out of reach")
  message(FATAL_ERROR "walkgridshow started where no data is: exit ${rc}\n${said}${complained}")
endif()
execute_process(COMMAND "${WORLDSHOW}" --headless --frames 5 WORKING_DIRECTORY "${OUT}/empty"
                RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE complained TIMEOUT 300)
if(NOT rc EQUAL 0 OR "${said}${complained}" MATCHES "not found|cannot be read")
  message(FATAL_ERROR "worldshow started where no data is: exit ${rc}\n${said}${complained}")
endif()
# Where no folder looked in holds data (the player's program linked into folders of its own), the
# tool says where it looked and how to name the folder, and ends at once with exit code 1.
file(MAKE_DIRECTORY "${OUT}/nowhere/a/b")
file(CREATE_LINK "${GAMEPLAYER}" "${OUT}/nowhere/a/b/gameplayer" RESULT linked)
if(NOT linked STREQUAL "0")
  file(COPY_FILE "${GAMEPLAYER}" "${OUT}/nowhere/a/b/gameplayer")
endif()
execute_process(COMMAND "${OUT}/nowhere/a/b/gameplayer" --levels 1 WORKING_DIRECTORY "${OUT}/empty"
                RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE complained TIMEOUT 300)
if(NOT rc EQUAL 1 OR NOT complained MATCHES "no game data" OR NOT complained MATCHES "-changedir=FOLDER"
   OR NOT complained MATCHES "${OUT}/empty" OR NOT complained MATCHES "${OUT}/nowhere/a/b")
  message(FATAL_ERROR "gameplayer with no data anywhere: exit ${rc}\n${said}${complained}")
endif()
message(STATUS "tools find the build's data; with none: ${complained}")
