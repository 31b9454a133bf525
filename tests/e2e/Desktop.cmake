# The game on X screens of other sizes than its picture, with and without a window manager,
# driven by real X input (xdriver, XTest); the window's place over starts, a click that gives
# back the focus, the idle pause and screen-saver mode, the cursor of a dragged dialog, the
# pointer left in place by a change of screen mode, no full screen offered without a window
# manager at any start; termination signals in every mode; the Options dialog's OK outliving
# SIGKILL. The scripts are bash: they run the game in the background.
find_program(BASH_PROGRAM bash)
find_program(XVFB_PROGRAM Xvfb)
find_program(OPENBOX_PROGRAM openbox)
if(BASH_PROGRAM)
  foreach(signal_case "headless-nosound;TERM" "headless-sound;INT" "window;TERM")
    list(GET signal_case 0 mode)
    list(GET signal_case 1 signal)
    string(REPLACE "-" "_" name "${mode}")
    if(mode STREQUAL "window" AND NOT XVFB_PROGRAM)
      continue()
    endif()
    string(TOLOWER "${signal}" lower)
    # A second of the game's processor time is the mark; a sanitizer build's end (its own checks)
    # gets three. On the clock ten times that: the sanitizers and a machine busy on every core
    # stretch the wall time, not the work.
    set(cpu_limit 1000)
    if(ORVEL_SANITIZE)
      set(cpu_limit 3000)
    endif()
    math(EXPR wall_limit "${cpu_limit} * 10")
    add_test(NAME e2e_signal_${lower}_${name}
             COMMAND ${BASH_PROGRAM} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunSignalEnd.sh $<TARGET_FILE:orvel>
                     ${CMAKE_BINARY_DIR}/e2e/signal_${lower}_${name} ${mode} ${signal} ${wall_limit} ${cpu_limit})
    set_tests_properties(e2e_signal_${lower}_${name} PROPERTIES TIMEOUT 600)
  endforeach()
  if(XVFB_PROGRAM)
    add_test(NAME e2e_desktop_options_nowm
             COMMAND ${BASH_PROGRAM} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunNoManagerOptions.sh $<TARGET_FILE:orvel>
                     $<TARGET_FILE:xdriver> ${CMAKE_BINARY_DIR}/e2e/desktop_options_nowm)
    set_tests_properties(e2e_desktop_options_nowm PROPERTIES TIMEOUT 800)
  endif()
  add_test(NAME e2e_options_ok_then_kill
           COMMAND ${BASH_PROGRAM} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunOptionsKill.sh $<TARGET_FILE:orvel>
                   ${CMAKE_BINARY_DIR}/e2e/options_ok_then_kill)
  set_tests_properties(e2e_options_ok_then_kill PROPERTIES TIMEOUT 600)
endif()
if(BASH_PROGRAM AND XVFB_PROGRAM AND OPENBOX_PROGRAM AND TARGET xdriver)
  # The headless frames every desktop run is compared with, made once.
  set(desktop_refs ${CMAKE_BINARY_DIR}/e2e/desktop_reference)
  add_test(NAME e2e_desktop_reference
           COMMAND ${BASH_PROGRAM} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunDesktop.sh $<TARGET_FILE:orvel>
                   reference ${desktop_refs})
  set_tests_properties(e2e_desktop_reference PROPERTIES TIMEOUT 600 FIXTURES_SETUP desktop_reference)
  foreach(size 1280x1024 1920x1080 800x600)
    foreach(wm nowm wm)
      add_test(NAME e2e_desktop_${size}_${wm}
               COMMAND ${BASH_PROGRAM} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunDesktop.sh $<TARGET_FILE:orvel>
                       $<TARGET_FILE:xdriver> ${CMAKE_BINARY_DIR}/e2e/desktop_${size}_${wm} ${size} ${wm}
                       ${desktop_refs})
      set_tests_properties(e2e_desktop_${size}_${wm} PROPERTIES TIMEOUT 600 FIXTURES_REQUIRED desktop_reference)
    endforeach()
  endforeach()
  add_test(NAME e2e_desktop_window_place
           COMMAND ${BASH_PROGRAM} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunWindowPlace.sh $<TARGET_FILE:orvel>
                   $<TARGET_FILE:xdriver> ${CMAKE_BINARY_DIR}/e2e/desktop_window_place)
  set_tests_properties(e2e_desktop_window_place PROPERTIES TIMEOUT 900)
  # The idle pause follows the desktop's own screen saver; screen-saver mode ends on the user's return.
  add_test(NAME e2e_desktop_idle_pause
           COMMAND ${BASH_PROGRAM} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunIdlePause.sh $<TARGET_FILE:orvel>
                   $<TARGET_FILE:xdriver> ${CMAKE_BINARY_DIR}/e2e/desktop_idle_pause 8)
  set_tests_properties(e2e_desktop_idle_pause PROPERTIES TIMEOUT 900)
  add_test(NAME e2e_desktop_screensaver_mode
           COMMAND ${BASH_PROGRAM} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunScreenSaverMode.sh $<TARGET_FILE:orvel>
                   $<TARGET_FILE:xdriver> ${CMAKE_BINARY_DIR}/e2e/desktop_screensaver_mode)
  set_tests_properties(e2e_desktop_screensaver_mode PROPERTIES TIMEOUT 900)
  add_test(NAME e2e_desktop_drag_cursor
           COMMAND ${BASH_PROGRAM} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunDragCursor.sh $<TARGET_FILE:orvel>
                   $<TARGET_FILE:xdriver> ${CMAKE_BINARY_DIR}/e2e/desktop_drag_cursor)
  set_tests_properties(e2e_desktop_drag_cursor PROPERTIES TIMEOUT 900)
  add_test(NAME e2e_desktop_leave_fullscreen
           COMMAND ${BASH_PROGRAM} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunLeaveFullScreen.sh $<TARGET_FILE:orvel>
                   $<TARGET_FILE:xdriver> ${CMAKE_BINARY_DIR}/e2e/desktop_leave_fullscreen)
  set_tests_properties(e2e_desktop_leave_fullscreen PROPERTIES TIMEOUT 900)
  add_test(NAME e2e_desktop_click_focus_nowm
           COMMAND ${BASH_PROGRAM} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunClickFocus.sh $<TARGET_FILE:orvel>
                   $<TARGET_FILE:xdriver> ${CMAKE_BINARY_DIR}/e2e/desktop_click_focus_nowm)
  set_tests_properties(e2e_desktop_click_focus_nowm PROPERTIES TIMEOUT 600)
endif()
