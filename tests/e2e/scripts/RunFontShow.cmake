# Runs fontshow under xvfb-run with --verify and a screenshot. In: PROGRAM, XVFB_RUN, OUT.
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
                        env SDL_VIDEODRIVER=x11 "${PROGRAM}" --frames 10 --verify --screenshot "${OUT}"
                RESULT_VARIABLE rc TIMEOUT 150)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "fontshow failed: ${rc}")
endif()
if(NOT EXISTS "${OUT}")
  message(FATAL_ERROR "no screenshot written")
endif()
