# Opens the run program's engine dialog through its button (--dialog-at) and answers YES
# (--answer-at); checks the program's report of the listener calls in the diagnostics log
# and pixels of the screenshots (see game/main.cpp for the layout). In: PROGRAM, MODE
# (headless or xvfb), XVFB_RUN, OUT.
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
if(MODE STREQUAL "xvfb")
  if(NOT XVFB_RUN OR NOT EXISTS "${XVFB_RUN}")
    message("SKIPPED: xvfb-run missing")
    return()
  endif()
  # SDL's X11 client libraries keep allocations until exit (see RunAppFrame.cmake).
  set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")
  set(launch "${XVFB_RUN}" -a -s "-screen 0 1024x768x24" env SDL_VIDEODRIVER=x11 "${PROGRAM}")
else()
  set(launch "${PROGRAM}" --headless)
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
                  RESULT_VARIABLE rc TIMEOUT 150)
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

function(expect_in text expected what)
  string(FIND "${text}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what}: \"${expected}\" missing")
  endif()
endfunction()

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

# check_pixels(<file> "x y r g b" ...): every listed pixel within 12 of its colour.
function(check_pixels file)
  read_le("${file}" 10 4 data_offset)
  read_le("${file}" 18 4 width)
  read_le("${file}" 22 4 height)
  if(NOT width EQUAL 640 OR NOT height EQUAL 480)
    message(FATAL_ERROR "${file}: unexpected size ${width}x${height}")
  endif()
  math(EXPR row_bytes "(${width} * 3 + 3) / 4 * 4")
  set(failures "")
  foreach(check ${ARGN})
    separate_arguments(c UNIX_COMMAND "${check}")
    list(GET c 0 x)
    list(GET c 1 y)
    math(EXPR offset "${data_offset} + (${height} - 1 - ${y}) * ${row_bytes} + ${x} * 3")
    read_le("${file}" ${offset} 3 p)
    math(EXPR b "${p} & 255")
    math(EXPR g "(${p} >> 8) & 255")
    math(EXPR r "(${p} >> 16) & 255")
    set(got ${r} ${g} ${b})
    foreach(i 0 1 2)
      list(GET got ${i} have)
      math(EXPR at "${i} + 2")
      list(GET c ${at} want)
      math(EXPR diff "${have} - ${want}")
      if(diff GREATER 12 OR diff LESS -12)
        string(APPEND failures "  (${x},${y}) is ${r},${g},${b}, expected ${check}\n")
        break()
      endif()
    endforeach()
  endforeach()
  if(failures)
    message(FATAL_ERROR "${file}:\n${failures}")
  endif()
endfunction()

# Open: the grey panel, both grey buttons, its drop shadow over the yellow panel.
run(open --frames 40 --dialog-at 10)
expect_in("${log_open}" "orvel: dialog opened" "open run")
check_pixels("${OUT}/open.bmp"
  "190 120 80 80 80"     # dialog panel
  "300 218 212 212 212"  # YES button
  "440 218 212 212 212"  # NO button
  "470 250 125 100 30")  # shadow over the yellow panel

# Answered: the listener saw YES, the dialog is gone and what it covered is drawn again.
run(answered --frames 60 --dialog-at 10 --answer-at 30)
expect_in("${log_answered}" "orvel: dialog opened" "answered run")
expect_in("${log_answered}" "orvel: dialog answered YES" "answered run")
check_pixels("${OUT}/answered.bmp"
  "300 218 250 200 60"   # the yellow panel again
  "470 250 250 200 60")
