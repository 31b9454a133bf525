# Runs the program for a few frames with a screenshot, then checks pixels of its screen:
# white border, gradient, the yellow panel with system-font text on it, the image-font
# title above it (see game/main.cpp); the settings file the run wrote on its way out.
# In: PROGRAM, MODE (headless or xvfb), XVFB_RUN, HOME_DIR, OUT.
include("${CMAKE_CURRENT_LIST_DIR}/Screenshot.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/XvfbRun.cmake")

get_filename_component(out_dir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${out_dir}")
file(REMOVE "${OUT}")
file(REMOVE_RECURSE "${HOME_DIR}")
file(MAKE_DIRECTORY "${HOME_DIR}/run")
set(ENV{XDG_DATA_HOME} "${HOME_DIR}/data")
set(ENV{XDG_CONFIG_HOME} "${HOME_DIR}/config")
set(ENV{XDG_RUNTIME_DIR} "${HOME_DIR}/run")

if(MODE STREQUAL "headless")
  execute_process(COMMAND "${PROGRAM}" --engine-test --headless --frames 30 --screenshot "${OUT}"
                  RESULT_VARIABLE rc TIMEOUT 300)
else()
  if(NOT XVFB_RUN OR NOT EXISTS "${XVFB_RUN}")
    message("SKIPPED: Xvfb missing")
    return()
  endif()
  # The X11, D-Bus and GL client libraries that SDL loads keep allocations until exit, some
  # in libraries already unloaded then, which no suppression can name. The headless run
  # checks the program's own code for leaks.
  set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")
  xvfb_execute(rc said 300 "${PROGRAM}" --engine-test --frames 30 --screenshot "${OUT}")
  message("${said}")
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the program failed: ${rc}")
endif()
if(NOT EXISTS "${OUT}")
  message(FATAL_ERROR "no screenshot written")
endif()
# The orderly end saved the settings, with the run no longer in progress.
file(READ "${HOME_DIR}/config/Orvel/settings.reg" settings)
if(NOT settings MATCHES "InProgress")
  message(FATAL_ERROR "the settings were not saved:\n${settings}")
endif()

open_screenshot("${OUT}")

set(failures "")
# x y red green blue
set(checks
  "2 2 255 255 255"          # border, top left
  "637 477 255 255 255"      # border, bottom right
  "44 154 250 200 60"        # the panel's corner
  "595 265 250 200 60"
  "320 30 32 43 94"          # gradient band of y = 28: 30 + y * 40 / 480, 40 + y * 60 / 480, 90 + y * 80 / 480
  "320 440 66 95 163"        # the band of y = 440
)
check_pixels(2 failures ${checks})

# Text: dark system-font pixels across the panel's first line, white image-font pixels in the title.
function(count_pixels y x0 x1 mode out)
  set(n 0)
  foreach(x RANGE ${x0} ${x1})
    screenshot_pixel(${x} ${y} r g b)
    if(mode STREQUAL "dark" AND r LESS 90 AND g LESS 90 AND b LESS 90)
      math(EXPR n "${n} + 1")
    elseif(mode STREQUAL "white" AND r GREATER 240 AND g GREATER 240 AND b GREATER 240)
      math(EXPR n "${n} + 1")
    endif()
  endforeach()
  set(${out} ${n} PARENT_SCOPE)
endfunction()
count_pixels(196 60 580 dark dark_text)
count_pixels(104 270 370 white title)
if(dark_text LESS 20)
  list(APPEND failures "no system-font text on the panel (${dark_text} dark pixels)")
endif()
if(title LESS 5)
  list(APPEND failures "no image-font title (${title} white pixels)")
endif()
report_failures(failures "screenshot pixels differ")
message(STATUS "screenshot ${OUT}: border, gradient, panel and both fonts as drawn")
