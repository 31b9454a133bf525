# The program starts through the application object, draws its screen through the drawing
# API and saves what the window shows; the check reads the screenshot's pixels. Once on the
# headless window (always), once on an X server of its own (Xvfb, skipped when it is
# missing). User folders go to the build tree, so the run leaves nothing in the home folder.
foreach(mode headless xvfb)
  add_test(NAME e2e_app_frame_${mode}
           COMMAND ${CMAKE_COMMAND}
                   -DPROGRAM=$<TARGET_FILE:orvel>
                   -DMODE=${mode}
                   -DXVFB_RUN=${XVFB_RUN_PROGRAM}
                   -DHOME_DIR=${CMAKE_BINARY_DIR}/e2e/app_frame_${mode}_home
                   -DOUT=${CMAKE_BINARY_DIR}/e2e/app_frame_${mode}.bmp
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunAppFrame.cmake)
  set_tests_properties(e2e_app_frame_${mode} PROPERTIES
                       SKIP_REGULAR_EXPRESSION "SKIPPED:"
                       TIMEOUT 600)
endforeach()
