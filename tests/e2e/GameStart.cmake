# The game on its sample data, headless and without sound, goes from the loading screen to the
# main menu: its script waits for the loading screen's "Start!" button, clicks it and waits for
# the main menu. User folders go to the build tree.
add_test(NAME e2e_game_start_headless
         COMMAND ${CMAKE_COMMAND}
                 -DPROGRAM=$<TARGET_FILE:orvel>
                 -DHOME_DIR=${CMAKE_BINARY_DIR}/e2e/game_start_home
                 -DOUT=${CMAKE_BINARY_DIR}/e2e/game_start_menu.png
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunGameStart.cmake)
set_tests_properties(e2e_game_start_headless PROPERTIES TIMEOUT 600 ENVIRONMENT "SDL_AUDIODRIVER=dummy")

# The loading screen's fonts decode on worker threads while the start goes on: a damaged glyph
# picture still ends the start with the fatal message and a failing exit, within the time limit
# (a start that hangs fails the test). The data folder is the built one (loose files, no archive)
# with one font picture cut short.
add_test(NAME e2e_game_start_damaged_font
         COMMAND ${CMAKE_COMMAND}
                 -DPROGRAM=$<TARGET_FILE:orvel>
                 -DDATA=$<TARGET_FILE_DIR:orvel>/data
                 -DOUT=${CMAKE_BINARY_DIR}/e2e/game_start_damaged_font
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunGameStartDamagedFont.cmake)
set_tests_properties(e2e_game_start_damaged_font PROPERTIES TIMEOUT 600 ENVIRONMENT "SDL_AUDIODRIVER=dummy")

# Damaged files, as a hostile user leaves them: a music file with a 2 GiB tail, a zeroed sound
# effect, a folder in place of the text table, a 2 GB font descriptor, a data.dtm of 2 GiB - 1,
# named pipes in place of data files and of the demo, empty case siblings of the data's folders,
# a player file without its header grown to 2 GB, a folder in place of the high scores and a 2 GB
# settings file. Each start reaches the menu (the player told, the damaged files kept) or ends
# with its message and exit code 1. A player file grown long behind its player and a short
# high-score file are read as they are, with nothing to tell. The large files are sparse.
add_test(NAME e2e_game_damaged_files
         COMMAND ${CMAKE_COMMAND}
                 -DPROGRAM=$<TARGET_FILE:orvel>
                 -DDATA=$<TARGET_FILE_DIR:orvel>/data
                 -DOUT=${CMAKE_BINARY_DIR}/e2e/game_damaged_files
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunGameDamagedFiles.cmake)
set_tests_properties(e2e_game_damaged_files PROPERTIES TIMEOUT 900 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
