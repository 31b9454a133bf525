# The run program's button plays the click and the menu tune plays behind it: a click posted
# at a given frame, SDL's disk audio driver as the device, the diagnostics log and the bytes
# that reached the device checked. Headless (always) and on an X server of its own (skipped without Xvfb).
foreach(mode headless xvfb)
  add_test(NAME e2e_app_sound_${mode}
           COMMAND ${CMAKE_COMMAND}
                   -DPROGRAM=$<TARGET_FILE:orvel>
                   -DMODE=${mode}
                   -DXVFB_RUN=${XVFB_RUN_PROGRAM}
                   -DOUT=${CMAKE_BINARY_DIR}/e2e/app_sound_${mode}
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunAppSound.cmake)
  set_tests_properties(e2e_app_sound_${mode} PROPERTIES
                       SKIP_REGULAR_EXPRESSION "SKIPPED:"
                       TIMEOUT 600)
endforeach()
