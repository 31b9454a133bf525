# In: TOOLS (list of tool programs), FONTMAKER, WALKGRIDSHOW, DATA (a built data folder), OUT.
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")

foreach(tool ${TOOLS})
  get_filename_component(name "${tool}" NAME)
  execute_process(COMMAND "${tool}" --help WORKING_DIRECTORY "${OUT}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE complained TIMEOUT 60)
  if(NOT rc EQUAL 0 OR NOT said MATCHES "^${name}: [a-z]" OR NOT said MATCHES "usage: ${name}" OR NOT said MATCHES "--help")
    message(FATAL_ERROR "${name} --help: exit ${rc}\n${said}${complained}")
  endif()
  execute_process(COMMAND "${tool}" --no-such-option WORKING_DIRECTORY "${OUT}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE complained TIMEOUT 60)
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
                RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE complained TIMEOUT 150)
if(NOT rc EQUAL 0 OR NOT EXISTS "${OUT}/data/fonts/general.png" OR NOT EXISTS "${OUT}/data/fonts/general.txt")
  message(FATAL_ERROR "fontmaker into a new folder: exit ${rc}\n${said}${complained}")
endif()
# The first cafe's walk grid: the waiter reaches every seat of every table.
execute_process(COMMAND "${WALKGRIDSHOW}" --data "${DATA}" --episode 0 --out "${OUT}/walkgrid0.png"
                RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE complained TIMEOUT 150)
if(NOT rc EQUAL 0 OR NOT said MATCHES "episode 0: [0-9]+ outlines, [1-9][0-9]* routes, 0 seats out of reach"
   OR NOT EXISTS "${OUT}/walkgrid0.png")
  message(FATAL_ERROR "walkgridshow on episode 0: exit ${rc}\n${said}${complained}")
endif()
message(STATUS "every tool's --help and usage; fontmaker made ${OUT}/data/fonts; ${said}")
