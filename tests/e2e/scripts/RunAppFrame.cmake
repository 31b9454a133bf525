# Runs the program for a few frames with a screenshot, then checks pixels of its screen:
# white border, gradient, the yellow panel with system-font text on it, the image-font
# title above it (see game/main.cpp); the settings file the run wrote on its way out.
# In: PROGRAM, MODE (headless or xvfb), XVFB_RUN, HOME_DIR, OUT.
get_filename_component(out_dir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${out_dir}")
file(REMOVE "${OUT}")
file(REMOVE_RECURSE "${HOME_DIR}")
file(MAKE_DIRECTORY "${HOME_DIR}/run")
set(ENV{XDG_DATA_HOME} "${HOME_DIR}/data")
set(ENV{XDG_CONFIG_HOME} "${HOME_DIR}/config")
set(ENV{XDG_RUNTIME_DIR} "${HOME_DIR}/run")

if(MODE STREQUAL "headless")
  execute_process(COMMAND "${PROGRAM}" --headless --frames 30 --screenshot "${OUT}"
                  RESULT_VARIABLE rc TIMEOUT 120)
else()
  if(NOT XVFB_RUN OR NOT EXISTS "${XVFB_RUN}")
    message("SKIPPED: xvfb-run missing")
    return()
  endif()
  # The X11, D-Bus and GL client libraries that SDL loads keep allocations until exit, some
  # in libraries already unloaded then, which no suppression can name. The headless run
  # checks the program's own code for leaks.
  set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")
  execute_process(COMMAND "${XVFB_RUN}" -a -s "-screen 0 1024x768x24"
                          env SDL_VIDEODRIVER=x11 "${PROGRAM}" --frames 30 --screenshot "${OUT}"
                  RESULT_VARIABLE rc TIMEOUT 150)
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

function(read_le file offset bytes out)
  file(READ "${file}" hex OFFSET ${offset} LIMIT ${bytes} HEX)
  set(value 0)
  math(EXPR last "${bytes} - 1")
  foreach(i RANGE ${last} 0 -1)
    math(EXPR start "${i} * 2")
    string(SUBSTRING "${hex}" ${start} 2 byte)
    math(EXPR value "${value} * 256 + 0x${byte}")
  endforeach()
  set(${out} ${value} PARENT_SCOPE)
endfunction()

file(READ "${OUT}" magic LIMIT 2 HEX)
read_le("${OUT}" 10 4 data_offset)
read_le("${OUT}" 18 4 width)
read_le("${OUT}" 22 4 height)
read_le("${OUT}" 28 2 bits)
if(NOT magic STREQUAL "424d" OR NOT width EQUAL 640 OR NOT height EQUAL 480 OR NOT bits EQUAL 24)
  message(FATAL_ERROR "unexpected screenshot: ${magic} ${width}x${height}x${bits}")
endif()
math(EXPR row_bytes "(${width} * 3 + 3) / 4 * 4")

function(pixel x y out_r out_g out_b)
  math(EXPR offset "${data_offset} + (${height} - 1 - ${y}) * ${row_bytes} + ${x} * 3")
  read_le("${OUT}" ${offset} 3 p)
  math(EXPR b "${p} & 255")
  math(EXPR g "(${p} >> 8) & 255")
  math(EXPR r "(${p} >> 16) & 255")
  set(${out_r} ${r} PARENT_SCOPE)
  set(${out_g} ${g} PARENT_SCOPE)
  set(${out_b} ${b} PARENT_SCOPE)
endfunction()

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
foreach(check IN LISTS checks)
  string(REPLACE " " ";" c "${check}")
  list(GET c 0 x)
  list(GET c 1 y)
  pixel(${x} ${y} pr pg pb)
  list(GET c 2 er)
  list(GET c 3 eg)
  list(GET c 4 eb)
  foreach(channel r g b)
    math(EXPR diff "${p${channel}} - ${e${channel}}")
    if(diff GREATER 2 OR diff LESS -2)
      list(APPEND failures "(${x},${y}) is ${pr},${pg},${pb}, expected ${er},${eg},${eb}")
      break()
    endif()
  endforeach()
endforeach()

# Text: dark system-font pixels across the panel's first line, white image-font pixels in the title.
function(count_pixels y x0 x1 mode out)
  set(n 0)
  foreach(x RANGE ${x0} ${x1})
    pixel(${x} ${y} r g b)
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
if(failures)
  string(REPLACE ";" "\n  " text "${failures}")
  message(FATAL_ERROR "screenshot pixels differ:\n  ${text}")
endif()
message(STATUS "screenshot ${OUT}: border, gradient, panel and both fonts as drawn")
