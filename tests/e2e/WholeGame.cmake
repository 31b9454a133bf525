# The short path of the whole-game player: a new player plays the first episode's ten levels
# headless from the first start, fast-forwarded, buying in the shop and watching or skipping the
# story scene; each level ends, nothing gets stuck and no error box shows. The last picture is
# saved. The forty levels to the high-score table: scripts/long-check.sh.
add_test(NAME e2e_whole_game_first_episode_headless
         COMMAND ${CMAKE_COMMAND}
                 -DPROGRAM=$<TARGET_FILE:gameplayer>
                 -DROOT=${CMAKE_BINARY_DIR}
                 -DHOME_DIR=${CMAKE_BINARY_DIR}/e2e/whole_game_home
                 -DSHOTS=${CMAKE_BINARY_DIR}/e2e/whole_game
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunWholeGame.cmake)
set_tests_properties(e2e_whole_game_first_episode_headless PROPERTIES TIMEOUT 1200
                     ENVIRONMENT "SDL_AUDIODRIVER=dummy")
