# A first-time player plays the first level from the game's own front end: the name, Play, the
# level start dialog with its tutorial (Next, the kitchen plan, "Open the cafe"), the running level
# played through its tutorial steps, wishes and minigames to the result dialog, then "Yes", which
# commits the result (the story scene it leads to is not waited for). The profile written holds
# the level's grade, score and money. The play is recorded as a demo, and its replay must write the
# same profile. Headless, without sound; user folders in the build tree.
add_test(NAME e2e_level_play_headless
         COMMAND ${CMAKE_COMMAND}
                 -DPROGRAM=$<TARGET_FILE:orvel>
                 -DHOME_DIR=${CMAKE_BINARY_DIR}/e2e/level_play_home
                 -DSHOTS=${CMAKE_BINARY_DIR}/e2e/level_play
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunLevelPlay.cmake)
set_tests_properties(e2e_level_play_headless PROPERTIES TIMEOUT 500 ENVIRONMENT "SDL_AUDIODRIVER=dummy")

# A first-time player who loses the first level on time: through the same start (without food
# ordered ahead), no wish is clicked all day, so the guests wait while the door's queue fills and
# the arrivals stop; after closing time the guests still inside are served with every minigame
# played wrong, and the day ends short of its goal. "Done" on the result dialog commits it: the
# profile keeps the first level as the current one with no goal grade, the small score become
# money. Recorded as a demo and replayed in a fresh home, which must write the same profile.
add_test(NAME e2e_level_lost_on_time_headless
         COMMAND ${CMAKE_COMMAND}
                 -DPROGRAM=$<TARGET_FILE:orvel>
                 -DHOME_DIR=${CMAKE_BINARY_DIR}/e2e/level_lost_home
                 -DSHOTS=${CMAKE_BINARY_DIR}/e2e/level_lost
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunLevelLost.cmake)
set_tests_properties(e2e_level_lost_on_time_headless PROPERTIES TIMEOUT 500 ENVIRONMENT "SDL_AUDIODRIVER=dummy")
