# The short path of the whole-game player: a new player plays the first episode's first three
# levels (about a minute of a sanitizer build's time; the ten took six) headless from the first
# start, fast-forwarded, buying in the shop and watching or skipping the
# story scene; each level ends, nothing gets stuck, no error box shows, no tutorial step starts
# again once it was shown and no tip covers the goals (of the level-start dialog or on the level's
# goal board): the player fails on any of them. The last picture is
# saved. The forty levels to the high-score table: scripts/long-check.sh.
add_test(NAME e2e_whole_game_first_levels_headless
         COMMAND ${CMAKE_COMMAND}
                 -DPROGRAM=$<TARGET_FILE:gameplayer>
                 -DROOT=${CMAKE_BINARY_DIR}
                 -DHOME_DIR=${CMAKE_BINARY_DIR}/e2e/whole_game_home
                 -DSHOTS=${CMAKE_BINARY_DIR}/e2e/whole_game
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunWholeGame.cmake)
set_tests_properties(e2e_whole_game_first_levels_headless PROPERTIES TIMEOUT 900
                     ENVIRONMENT "SDL_AUDIODRIVER=dummy")

# The whole-game player's recording of a new player's first three levels (the name, the first
# level, its story scene, the map, the shop before each next level, the menu, tea and pan games)
# replayed headless, fast-forwarded, in a fresh home: frames are drawn on the updates the
# recording drew them on, and the player's record at the end (level reached, grades, scores,
# money, a checksum of all of it) and the update count must be the recording's. Recorded again
# (after a change of play) by running the script with -DRECORD=ON.
add_test(NAME e2e_whole_game_demo_replay_headless
         COMMAND ${CMAKE_COMMAND}
                 -DPROGRAM=$<TARGET_FILE:gameplayer>
                 -DROOT=${CMAKE_BINARY_DIR}
                 -DHOME_DIR=${CMAKE_BINARY_DIR}/e2e/whole_game_replay_home
                 -DSHOTS=${CMAKE_BINARY_DIR}/e2e/whole_game_replay
                 -DDEMO=${CMAKE_CURRENT_SOURCE_DIR}/e2e/data/first-three-levels.dmo
                 -DEXPECTED=${CMAKE_CURRENT_SOURCE_DIR}/e2e/data/first-three-levels.txt
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunWholeGameReplay.cmake)
set_tests_properties(e2e_whole_game_demo_replay_headless PROPERTIES TIMEOUT 900
                     ENVIRONMENT "SDL_AUDIODRIVER=dummy")

# The whole-game player's leak check: after the first two levels it plays level 1-2 again in four
# passes, each from the same draws, and fails when after the second pass the heap outside the
# pictures grew by more than half a kilobyte a level. A kilobyte a level held on purpose fails it,
# a run without passes (the heap's figures are the sanitizer's where it owns the allocator).
foreach(leak_case "none;0;OFF" "one_kb;1;ON")
  list(GET leak_case 0 name)
  list(GET leak_case 1 leak)
  list(GET leak_case 2 expect)
  add_test(NAME e2e_whole_game_replays_leak_${name}
           COMMAND ${CMAKE_COMMAND}
                   -DPROGRAM=$<TARGET_FILE:gameplayer>
                   -DROOT=${CMAKE_BINARY_DIR}
                   -DHOME_DIR=${CMAKE_BINARY_DIR}/e2e/whole_game_replays_${name}_home
                   -DSHOTS=${CMAKE_BINARY_DIR}/e2e/whole_game_replays_${name}
                   -DLEAK=${leak} -DEXPECT_LEAK=${expect}
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunWholeGameReplays.cmake)
  set_tests_properties(e2e_whole_game_replays_leak_${name} PROPERTIES TIMEOUT 900
                       ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endforeach()
