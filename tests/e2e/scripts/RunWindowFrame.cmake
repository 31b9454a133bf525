# Runs the program for a few frames with a screenshot, then checks pixels of the picture
# it draws: white border, gradient, checkerboard (see game/main.cpp).
# In: PROGRAM, MODE (headless or xvfb), XVFB_RUN, OUT.
get_filename_component(out_dir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${out_dir}")
file(REMOVE "${OUT}")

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

set(failures "")
# x y red green blue
set(checks
  "2 2 255 255 255"          # border, top left
  "637 477 255 255 255"      # border, bottom right
  "320 5 255 255 255"        # border, top middle
  "100 60 39 31 128"         # gradient: x * 255 / 639, y * 255 / 479, 128
  "600 100 239 53 128"
  "40 400 15 212 128"
  "164 124 32 32 32"         # checkerboard from (160, 120), 16-pixel squares
  "180 124 255 192 0"
  "180 140 32 32 32"
  "475 355 255 192 0"
)
foreach(check IN LISTS checks)
  string(REPLACE " " ";" c "${check}")
  list(GET c 0 x)
  list(GET c 1 y)
  list(GET c 2 r)
  list(GET c 3 g)
  list(GET c 4 b)
  math(EXPR offset "${data_offset} + (${height} - 1 - ${y}) * ${row_bytes} + ${x} * 3")
  read_le("${OUT}" ${offset} 3 pixel)
  math(EXPR pb "${pixel} & 255")
  math(EXPR pg "(${pixel} >> 8) & 255")
  math(EXPR pr "(${pixel} >> 16) & 255")
  foreach(channel r g b)
    math(EXPR diff "${p${channel}} - ${${channel}}")
    if(diff GREATER 2 OR diff LESS -2)
      list(APPEND failures "(${x},${y}) is ${pr},${pg},${pb}, expected ${r},${g},${b}")
      break()
    endif()
  endforeach()
endforeach()
if(failures)
  string(REPLACE ";" "\n  " text "${failures}")
  message(FATAL_ERROR "screenshot pixels differ:\n  ${text}")
endif()
message(STATUS "screenshot ${OUT}: all pixels as drawn")
