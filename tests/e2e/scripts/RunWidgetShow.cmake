# Runs widgetshow --script under xvfb-run. In: PROGRAM, XVFB_RUN, OUT.
if(NOT XVFB_RUN OR NOT EXISTS "${XVFB_RUN}")
  message("SKIPPED: xvfb-run missing")
  return()
endif()
get_filename_component(out_dir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${out_dir}")
file(REMOVE "${OUT}")
# The X11 and D-Bus client libraries SDL loads keep allocations until exit.
set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")
execute_process(COMMAND "${XVFB_RUN}" -a -s "-screen 0 1024x768x24"
                        env SDL_VIDEODRIVER=x11 "${PROGRAM}" --frames 60 --script --screenshot "${OUT}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 150)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "widgetshow failed: ${rc}\n${err}")
endif()
if(NOT EXISTS "${OUT}")
  message(FATAL_ERROR "no screenshot written")
endif()
# The calls in order: the button's press and click open the modal dialog, YES reaches the
# application as dialog id + 2000 and closes it.
set(expected "button down 1\nbutton clicked 1\nmodal dialog opened\nscreen checked\nbutton down 2007\ndialog 7 button 1000\nbutton clicked 2007\nmodal dialog closed\ndialogs open at the end: 0\n")
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "unexpected listener calls:\n${out}\nexpected:\n${expected}")
endif()
