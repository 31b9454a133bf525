# A real crash under a real X server shows the crash window: the program started with
# "-crash" writes crash.txt, its crash window helper draws the report and saves a picture
# of it (then closes), and the program dies by its fault's signal. Skipped without Xvfb.
add_test(NAME e2e_crash_window
         COMMAND ${CMAKE_COMMAND}
                 -DPROGRAM=$<TARGET_FILE:orvel>
                 -DXVFB_RUN=${XVFB_RUN_PROGRAM}
                 -DHOME_DIR=${CMAKE_BINARY_DIR}/e2e/crash_window_home
                 -DOUT=${CMAKE_BINARY_DIR}/e2e/crash_window.bmp
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunCrashWindow.cmake)
set_tests_properties(e2e_crash_window PROPERTIES SKIP_REGULAR_EXPRESSION "SKIPPED:" TIMEOUT 600)
