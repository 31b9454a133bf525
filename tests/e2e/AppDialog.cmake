# The run program's second button opens a YES/NO engine dialog and a scripted click answers
# it: the diagnostics log shows the listener calls, two screenshots show the dialog open and
# gone again. Headless (always) and on an X server of its own (skipped without Xvfb).
foreach(mode headless xvfb)
  add_test(NAME e2e_app_dialog_${mode}
           COMMAND ${CMAKE_COMMAND}
                   -DPROGRAM=$<TARGET_FILE:orvel>
                   -DMODE=${mode}
                   -DXVFB_RUN=${XVFB_RUN_PROGRAM}
                   -DOUT=${CMAKE_BINARY_DIR}/e2e/app_dialog_${mode}
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunAppDialog.cmake)
  set_tests_properties(e2e_app_dialog_${mode} PROPERTIES
                       SKIP_REGULAR_EXPRESSION "SKIPPED:"
                       TIMEOUT 600)
endforeach()
