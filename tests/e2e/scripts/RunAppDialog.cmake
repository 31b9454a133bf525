# Opens the run program's engine dialog through its button (--dialog-at) and answers YES
# (--answer-at); checks the program's report of the listener calls in the diagnostics log
# and pixels of the screenshots (see game/main.cpp for the layout). In: PROGRAM, MODE
# (headless or xvfb), XVFB_RUN, OUT.
include("${CMAKE_CURRENT_LIST_DIR}/Screenshot.cmake")

file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
if(MODE STREQUAL "xvfb")
  if(NOT XVFB_RUN OR NOT EXISTS "${XVFB_RUN}")
    message("SKIPPED: Xvfb missing")
    return()
  endif()
  # SDL's X11 client libraries keep allocations until exit (see RunAppFrame.cmake).
  set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")
  set(launch "${XVFB_RUN}" -a -s "-screen 0 1024x768x24" env SDL_VIDEODRIVER=x11 "${PROGRAM}" --engine-test)
else()
  set(launch "${PROGRAM}" --engine-test --headless)
endif()

# run(<name> <program arguments>...): one run with its own user folders and a screenshot
# <name>.bmp; sets log_<name> to its diagnostics log.
function(run name)
  set(home "${OUT}/${name}")
  file(MAKE_DIRECTORY "${home}/run")
  set(ENV{XDG_DATA_HOME} "${home}/data")
  set(ENV{XDG_CONFIG_HOME} "${home}/config")
  set(ENV{XDG_RUNTIME_DIR} "${home}/run")
  execute_process(COMMAND ${launch} --nosound ${ARGN} --screenshot "${OUT}/${name}.bmp"
                  RESULT_VARIABLE rc TIMEOUT 300)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "run ${name} failed: ${rc}")
  endif()
  set(log "")
  if(EXISTS "${home}/data/Orvel/diagnostics.log")
    file(READ "${home}/data/Orvel/diagnostics.log" log)
  endif()
  message("run ${name}:\n${log}")
  set(log_${name} "${log}" PARENT_SCOPE)
endfunction()

# Open: the grey panel, both grey buttons, its drop shadow over the yellow panel.
run(open --frames 40 --dialog-at 10)
expect_in("${log_open}" "orvel: dialog opened" "open run")
open_screenshot("${OUT}/open.bmp")
set(failures "")
check_pixels(12 failures
  "190 120 80 80 80"     # dialog panel
  "300 218 212 212 212"  # YES button
  "440 218 212 212 212"  # NO button
  "470 250 125 100 30")  # shadow over the yellow panel
report_failures(failures "${OUT}/open.bmp")

# Answered: the listener saw YES, the dialog is gone and what it covered is drawn again.
run(answered --frames 60 --dialog-at 10 --answer-at 30)
expect_in("${log_answered}" "orvel: dialog opened" "answered run")
expect_in("${log_answered}" "orvel: dialog answered YES" "answered run")
open_screenshot("${OUT}/answered.bmp")
check_pixels(12 failures
  "300 218 250 200 60"   # the yellow panel again
  "470 250 250 200 60")
report_failures(failures "${OUT}/answered.bmp")
