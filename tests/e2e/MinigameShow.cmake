# Each minigame of the sample data played headless by scripted mouse input through the platform's
# event source, once without a mistake and once with two: the result the level would get. A new
# player with tips on meets each game's tip first and must reach its Next button on the screen. The
# games run in four programs of seven games each, one after another as a level opens them: the
# data loads once per program (most of a single game's run is that loading).
# Results are "A B": the game writes both customers' results, the second one is not shown.
# Origami, dumplings and carving are one game on three data files: each file is played once.
# Flowers and ice cream are decided by one click (the losing one is wrong); the karaoke goes on
# after two wrong picks (each shown) until the song is found, so it ends won and pays no tips.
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
    "fishtank|lose|result 0 1 value -1 reward 0\n"
    "origami|win|result 4 3 value -1 reward 12\n"
    "origami|lose|result 0 1 value -1 reward 2\n"
    "pelmen|win|result 4 3 value -1 reward 12\n"
    "carver|lose|result 0 1 value -1 reward 2\n"
    "pan|win|result 4 3 value -1 reward 80\n"
    "pan|lose|result 0 1 value -1 reward 0\n"
    "shashlik|win|result 4 3 value -1 reward 80\n"
    "shashlik|lose|result 0 1 value -1 reward 0\n"
    "flowers|win|result 4 3 value -1 reward 80\n"
    "flowers|lose|result 0 1 value -1 reward 0\n"
    "icecream|win|result 4 3 value -1 reward 80\n"
    "icecream|lose|result 0 1 value -1 reward 0\n"
    "karaoke|win|result 4 1 value -1 reward 0\n"
    "karaoke|lose|wrong pick [0-3]\nwrong pick [0-3]\nresult 4 1 value -1 reward 0\n"
    "tea|win|result 4 3 value -1 reward 80\n"
    "tea|lose|result 0 1 value -1 reward 0\n")
set(group_size 7)
list(LENGTH minigame_cases case_count)
set(group 0)
set(first 0)
while(first LESS case_count)
  math(EXPR group "${group} + 1")
  list(SUBLIST minigame_cases ${first} ${group_size} group_cases)
  math(EXPR first "${first} + ${group_size}")
  add_test(NAME e2e_minigames_${group}_headless
           COMMAND ${CMAKE_COMMAND}
                   -DPROGRAM=$<TARGET_FILE:minigameshow>
                   -DROOT=${CMAKE_BINARY_DIR}
                   -DHOME_DIR=${CMAKE_BINARY_DIR}/e2e/minigames_${group}_home
                   "-DCASES=${group_cases}"
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunMinigameShow.cmake)
  set_tests_properties(e2e_minigames_${group}_headless PROPERTIES TIMEOUT 900
                       ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endwhile()
