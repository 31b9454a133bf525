# xvfb_execute(<status var> <output var> <timeout seconds> command...): runs the command in a
# window on its own X server (XVFB_RUN: scripts/XvfbRun.sh, on the number the server picks itself,
# SDL on X11) and gives back its exit status and all it printed. A run whose program found no X
# server is started again, up to three times; every other outcome is the run's own. With the
# environment variable ORVEL_TEST_DISPLAY (a number) set, the server takes that display instead.
function(xvfb_execute status output timeout)
  set(server -a)
  if(DEFINED ENV{ORVEL_TEST_DISPLAY})
    set(server -n $ENV{ORVEL_TEST_DISPLAY})
  endif()
  foreach(attempt RANGE 1 3)
    execute_process(COMMAND "${XVFB_RUN}" ${server} -s "-screen 0 1024x768x24" env SDL_VIDEODRIVER=x11 ${ARGN}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${timeout})
    if(NOT "${out}${err}" MATCHES "x11 not available|Xvfb failed to start|no display could be opened")
      break()
    endif()
    message(STATUS "no X server came up (try ${attempt}):\n${out}${err}")
  endforeach()
  set(${status} "${rc}" PARENT_SCOPE)
  set(${output} "${out}${err}" PARENT_SCOPE)
endfunction()
