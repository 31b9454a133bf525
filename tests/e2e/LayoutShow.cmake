# The layout viewer, headless: the built-in layout's four-cel button shows its normal cel (the
# second), never the first, and on the sample data the main menu is drawn in the manifest's fonts.
add_test(NAME e2e_layout_show_headless
         COMMAND ${CMAKE_COMMAND}
                 -DPROGRAM=$<TARGET_FILE:layoutshow>
                 -DROOT=${CMAKE_BINARY_DIR}
                 -DOUT=${CMAKE_BINARY_DIR}/e2e/layout_show
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunLayoutShow.cmake)
set_tests_properties(e2e_layout_show_headless PROPERTIES TIMEOUT 600 ENVIRONMENT "SDL_AUDIODRIVER=dummy")
