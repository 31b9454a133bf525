# A button and a YES/NO engine dialog in a real window on an X server of its own (Xvfb): clicks posted
# through the event source open the dialog and answer it; the listener calls are checked
# and the window must show the button and the dialog. Skipped when Xvfb is missing.
add_test(NAME e2e_widget_show_xvfb
         COMMAND ${CMAKE_COMMAND}
                 -DPROGRAM=$<TARGET_FILE:widgetshow>
                 -DXVFB_RUN=${XVFB_RUN_PROGRAM}
                 -DOUT=${CMAKE_BINARY_DIR}/e2e/widget_show.png
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunWidgetShow.cmake)
set_tests_properties(e2e_widget_show_xvfb PROPERTIES SKIP_REGULAR_EXPRESSION "SKIPPED:" TIMEOUT 600)
