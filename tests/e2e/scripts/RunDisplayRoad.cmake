# Runs the program's application with a desktop in the given layout and the display scene as
# its screen (--display) for a few frames with a screenshot, then checks pixels of the scene
# (game/drivers/DisplayShowcase.cpp) and of the application's software cursor at the pointer: the
# program puts the pointer in the middle of its screen, where a fresh X server's pointer lies
# over the window centred by its stored place too. 16-bit layouts lose the low bits of each channel, so every
# channel may differ by up to 8. With DIRECT3D the scene is drawn on the Direct3D road (--3d):
# its extra quads are checked too, and a run on an X server of its own is compared pixel for pixel with
# the same run on the headless display (the offline device).
# In: PROGRAM, MODE (headless or xvfb), FORMAT (a --display layout), DIRECT3D (ON/OFF),
# XVFB_RUN, HOME_DIR, OUT.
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
set(road_option "")
if(DIRECT3D)
  set(road_option --3d)
endif()

if(MODE STREQUAL "headless")
  execute_process(COMMAND "${PROGRAM}" --engine-test --headless --display ${FORMAT} ${road_option} --frames 10 --screenshot "${OUT}"
                  RESULT_VARIABLE rc TIMEOUT 300)
else()
  if(NOT XVFB_RUN OR NOT EXISTS "${XVFB_RUN}")
    message("SKIPPED: Xvfb missing")
    return()
  endif()
  # The X11 and D-Bus client libraries SDL loads keep allocations until exit; the headless
  # runs check the program's own code for leaks.
  set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")
  # A window without a stored place stands above the middle: the stored place (192,144) centres
  # it on the 1024 x 768 server, under the pointer.
  file(WRITE "${HOME_DIR}/config/Orvel/settings.reg"
       "# settings\n[\"\"]\n\"PreferredX\"=dword:000000c0\n\"PreferredY\"=dword:00000090\n")
  xvfb_execute(rc said 300 "${PROGRAM}" --engine-test --display ${FORMAT} ${road_option} --frames 10 --screenshot "${OUT}")
  message("${said}")
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the program failed: ${rc}")
endif()
if(NOT EXISTS "${OUT}")
  message(FATAL_ERROR "no screenshot written")
endif()

open_screenshot("${OUT}")

set(failures "")
# x y red green blue
set(checks
  "5 470 30 40 90"        # background fill
  "70 50 255 0 0"         # opaque fills
  "150 50 0 255 0"
  "260 50 0 0 255"
  "205 50 255 255 0"      # additive red over green
  "315 50 127 127 255"    # half-transparent white over blue
  "24 104 255 255 0"      # opaque image: checkerboard of 8-pixel squares
  "30 104 0 0 0"
  "132 132 255 0 255"     # translucent image: disc centre
  "102 102 30 40 90"      #   and its transparent corner
  "232 96 0 0 0"          # rotated an eighth of a turn: a corner square on top
  "215 132 255 255 0"
  "232 132 126 126 0"     #   the centre, filtered between squares
  "350 130 255 0 0"       # 2 x 2 image stretched to 128 x 128
  "420 130 0 255 0"
  "350 200 0 0 255"
  "420 200 255 255 255"
  "100 260 255 255 255"   # white line
  "320 240 0 255 255"     # software cursor at the pointer: cyan with a black rim
  "312 232 0 0 0"
  "330 240 30 40 90"
)
if(DIRECT3D)
  list(APPEND checks
    "484 24 255 0 0"      # checkerboard tinted red: yellow squares turn red
    "490 24 0 0 0"
    "592 52 255 40 255"   # additive disc over the background
    "562 22 30 40 90"     #   its transparent corner adds nothing
    "512 132 0 255 0"     # 2 x 2 image on a 128 x 128 quad scrolled by half its width:
    "576 132 255 0 0"     #   wrapping brings the left column back on the right
    "512 196 255 255 255"
    "576 196 0 0 255"
    "544 132 128 128 0"   #   filtered between the two columns
  )
endif()
check_pixels(8 failures ${checks})

# The text "Orvel on the DirectDraw road" in white: count near-white pixels in its box.
set(bright 0)
foreach(y RANGE 380 405)
  screenshot_offset(20 ${y} offset)
  file(READ "${OUT}" row OFFSET ${offset} LIMIT 1050 HEX)
  string(REGEX MATCHALL "......" row_pixels "${row}")
  foreach(p IN LISTS row_pixels)
    if(p MATCHES "^([c-f].)([c-f].)([c-f].)$")
      math(EXPR bright "${bright} + 1")
    endif()
  endforeach()
endforeach()
if(bright LESS 1000)
  list(APPEND failures "the text has ${bright} near-white pixels, expected at least 1000")
endif()

# On an X server the Direct3D road's window must show the offline device's picture exactly:
# the same run on the headless display, compared row by row.
if(DIRECT3D AND MODE STREQUAL "xvfb")
  set(reference "${OUT}.headless.bmp")
  file(REMOVE "${reference}")
  execute_process(COMMAND "${PROGRAM}" --engine-test --headless --display ${FORMAT} --3d --frames 10 --screenshot "${reference}"
                  RESULT_VARIABLE rc TIMEOUT 300)
  if(NOT rc EQUAL 0 OR NOT EXISTS "${reference}")
    message(FATAL_ERROR "the headless reference run failed: ${rc}")
  endif()
  math(EXPR last_row "${SHOT_HEIGHT} - 1")
  count_differing_rows("${OUT}" "${reference}" 0 0 ${last_row} ${SHOT_ROW_BYTES} rows_differing first_row)
  if(rows_differing GREATER 0)
    list(APPEND failures "${rows_differing} rows differ from the offline device's picture, the first is row ${first_row}")
  endif()
endif()

report_failures(failures "screenshot pixels differ")
message(STATUS "screenshot ${OUT}: all pixels as drawn, text ${bright} pixels")
