# The game's front end on its sample data, headless and without sound, driven like a first-time
# player: the name dialog (typed, then Enter), the options (both sliders dragged), the score
# table, the trophy album, the player list, and the quit question; each dialog's panel shows the
# same in two shots while the menu's figure and glows move beneath. The profile and settings
# files it writes are checked. The run is recorded as a demo, and its replay must write the same
# profile. User folders go to the build tree.
set(front_end_home ${CMAKE_BINARY_DIR}/e2e/front_end_home)
add_test(NAME e2e_front_end_headless
         COMMAND ${CMAKE_COMMAND}
                 -DPROGRAM=$<TARGET_FILE:orvel>
                 -DHOME_DIR=${front_end_home}
                 -DSHOTS=${CMAKE_BINARY_DIR}/e2e/front_end
                 -DPART=record
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunFrontEnd.cmake)
set_tests_properties(e2e_front_end_headless PROPERTIES TIMEOUT 600 ENVIRONMENT "SDL_AUDIODRIVER=dummy"
                     FIXTURES_SETUP front_end_demo)
# Its demo played back, each playback a test of its own: in a fresh home (the same profile
# written), three times in the player's own home (the files left as they were each time), and cut
# short by --frames (no damaged demo).
foreach(part replay at-home cut-short)
  string(REPLACE "-" "_" name "${part}")
  add_test(NAME e2e_front_end_${name}_headless
           COMMAND ${CMAKE_COMMAND}
                   -DPROGRAM=$<TARGET_FILE:orvel>
                   -DHOME_DIR=${front_end_home}
                   -DPLAY_HOME=${CMAKE_BINARY_DIR}/e2e/front_end_${name}_home
                   -DPART=${part}
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunFrontEnd.cmake)
  set_tests_properties(e2e_front_end_${name}_headless PROPERTIES TIMEOUT 600 ENVIRONMENT "SDL_AUDIODRIVER=dummy"
                       FIXTURES_REQUIRED front_end_demo)
endforeach()
