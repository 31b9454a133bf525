# A demo recorded in a window (on an X server of its own) plays back in a window and headless, with the
# same updates and the same button and dialog answers; so does a game demo recorded in full
# screen that the X server, without a window manager, refused.
add_test(NAME e2e_demo_window
         COMMAND ${CMAKE_COMMAND}
                 -DPROGRAM=$<TARGET_FILE:orvel>
                 -DXVFB_RUN=${XVFB_RUN_PROGRAM}
                 -DOUT=${CMAKE_BINARY_DIR}/e2e/demo_window
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunDemoWindow.cmake)
set_tests_properties(e2e_demo_window PROPERTIES
                     SKIP_REGULAR_EXPRESSION "SKIPPED:"
                     TIMEOUT 600
                     ENVIRONMENT "SDL_AUDIODRIVER=dummy")
