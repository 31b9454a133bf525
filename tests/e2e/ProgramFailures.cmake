# What a new user meets when something is wrong: bad options and a missing display end with
# a failing exit code and say why; damaged, out-of-range or misplaced settings, a home
# folder that does not exist and an archive built by the documented command behave.
add_test(NAME e2e_program_failures
         COMMAND ${CMAKE_COMMAND}
                 -DPROGRAM=$<TARGET_FILE:orvel>
                 -DSOUNDMAKER=$<TARGET_FILE:soundmaker>
                 -DPAKBUILDER=$<TARGET_FILE:pakbuilder>
                 -DOUT=${CMAKE_BINARY_DIR}/e2e/program_failures
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunProgramFailures.cmake)
set_tests_properties(e2e_program_failures PROPERTIES TIMEOUT 600
                     ENVIRONMENT "SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0")

# Every tool answers --help with what it does (exit 0) and a wrong command line with its
# usage (exit 2); the documented pakbuilder, fontmaker and walkgridshow commands work as written;
# the tools that read the game's data find the build's from wherever they are started, and say
# where they looked when there is none.
set(tool_programs "")
foreach(tool artmaker customershow datacompiler fontmaker fontshow gameplayer imagemaker layoutshow mapmaker
             minigameshow musicmaker objectshow pakbuilder sceneshow soundmaker soundplay walkgridshow widgetshow
             worldshow)
  list(APPEND tool_programs "$<TARGET_FILE:${tool}>")
endforeach()
add_test(NAME e2e_tool_commands
         COMMAND ${CMAKE_COMMAND}
                 "-DTOOLS=${tool_programs}"
                 -DFONTMAKER=$<TARGET_FILE:fontmaker>
                 -DWALKGRIDSHOW=$<TARGET_FILE:walkgridshow>
                 -DWORLDSHOW=$<TARGET_FILE:worldshow>
                 -DGAMEPLAYER=$<TARGET_FILE:gameplayer>
                 -DDATA=${CMAKE_BINARY_DIR}
                 -DOUT=${CMAKE_BINARY_DIR}/e2e/tool_commands
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunToolCommands.cmake)
set_tests_properties(e2e_tool_commands PROPERTIES TIMEOUT 600
                     ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
