# Each minigame of the sample data played headless by scripted mouse input through the platform's
# event source, once without a mistake and once with two: the result the level would get.
# Results are "A B": the game writes both customers' results, the second one is not shown.
set(minigame_cases
    "menu|win|result 4 4 value 2 reward 80\n"
    "menu|lose|result 0 2 value 0 reward 30\n"
    "money|win|money [0-9]+\nresult 1 1 value -1 reward 0\n$"
    "money|lose|^result 1 1 value -1 reward 0\n"
    "bento|win|result 4 3 value -1 reward 80\n"
    "bento|lose|result 0 1 value -1 reward 0\n"
    "blender|win|result 4 3 value -1 reward 80\n"
    "blender|lose|result 0 1 value -1 reward 0\n"
    "cookies|win|result 4 3 value -1 reward 80\n"
    "cookies|lose|result 0 1 value -1 reward 0\n"
    "fishtank|win|result 4 3 value -1 reward 80\n"
    "fishtank|lose|result 0 1 value -1 reward 0\n")
foreach(case ${minigame_cases})
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 game)
  list(GET parts 1 script)
  list(GET parts 2 expected)
  add_test(NAME e2e_minigame_${game}_${script}_headless
           COMMAND ${CMAKE_COMMAND}
                   -DPROGRAM=$<TARGET_FILE:minigameshow>
                   -DROOT=${CMAKE_BINARY_DIR}
                   -DHOME_DIR=${CMAKE_BINARY_DIR}/e2e/minigame_${game}_${script}_home
                   -DGAME=${game}
                   -DSCRIPT=${script}
                   "-DEXPECTED=${expected}"
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunMinigameShow.cmake)
  set_tests_properties(e2e_minigame_${game}_${script}_headless PROPERTIES TIMEOUT 240
                       ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endforeach()
