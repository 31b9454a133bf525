# Text drawn by the image font (made by the font maker from DejaVu Sans) and the system
# fonts is shown in a real window on an X server of its own (Xvfb); the window must show exactly the picture
# drawn. Skipped when Xvfb is missing.
add_test(NAME e2e_font_show_xvfb
         COMMAND ${CMAKE_COMMAND}
                 -DPROGRAM=$<TARGET_FILE:fontshow>
                 -DXVFB_RUN=${XVFB_RUN_PROGRAM}
                 -DOUT=${CMAKE_BINARY_DIR}/e2e/font_show.png
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunFontShow.cmake)
set_tests_properties(e2e_font_show_xvfb PROPERTIES SKIP_REGULAR_EXPRESSION "SKIPPED:" TIMEOUT 600)
