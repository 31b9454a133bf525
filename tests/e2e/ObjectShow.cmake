# The object layer's widget layout on the sample data, headless: scripted clicks, a tick, a
# slider drag, typing, the wheel over a list and a pick in a strip of pictures go through the
# platform's event source and the screen's routing; the reports the layout's listener printed
# and the edit box's text are checked.
add_test(NAME e2e_object_show_headless
         COMMAND ${CMAKE_COMMAND}
                 -DPROGRAM=$<TARGET_FILE:objectshow>
                 -DROOT=${CMAKE_BINARY_DIR}
                 -DHOME_DIR=${CMAKE_BINARY_DIR}/e2e/object_show_home
                 -DOUT=${CMAKE_BINARY_DIR}/e2e/object_show.png
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunObjectShow.cmake)
set_tests_properties(e2e_object_show_headless PROPERTIES TIMEOUT 600 ENVIRONMENT "SDL_AUDIODRIVER=dummy")
