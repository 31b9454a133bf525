# In: PROGRAM, XVFB_RUN, OUT.
include("${CMAKE_CURRENT_LIST_DIR}/XvfbRun.cmake")
if(NOT XVFB_RUN OR NOT EXISTS "${XVFB_RUN}")
  message("SKIPPED: Xvfb missing")
  return()
endif()
file(REMOVE_RECURSE "${OUT}")
# The X11 client libraries keep allocations until exit (see RunAppFrame.cmake).
set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")

# run(<what> <out var> command...): the run must end with 0; its output comes back.
function(run what out)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE complained TIMEOUT 400)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what}: exit ${rc}\n${said}${complained}")
  endif()
  set(${out} "${said}${complained}" PARENT_SCOPE)
endfunction()

# run_in_window(<what> <out var> program arguments...): the same, in a window.
function(run_in_window what out)
  xvfb_execute(rc said 400 ${ARGN})
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what}: exit ${rc}\n${said}")
  endif()
  set(${out} "${said}" PARENT_SCOPE)
endfunction()

# What a run did: its update count and the answers its input got.
function(summary text out)
  string(REGEX MATCH "Update Count  = [0-9]+" updates "${text}")
  string(REGEX MATCHALL "orvel: (button clicked|dialog opened|dialog answered [A-Z]+)" answers "${text}")
  set(${out} "${updates} ${answers}" PARENT_SCOPE)
endfunction()

# Each case: its name, the program's options for the recording (the demo's own come after them)
# and for the replays, and what the recording must show to mean something.
# - engine: the engine's test application in a window, with a click and a dialog answered.
# - game_refused_full_screen: the game as a player starts it, in full screen, which the X server
#   without a window manager refuses: the recorded run falls back to a window, which the replays,
#   in a window from their start, do as well.
set(cases engine game_refused_full_screen)
set(engine_record --engine-test --frames 60 --click-at 10 --dialog-at 20 --answer-at 40)
set(engine_play --engine-test)
set(engine_shows "button clicked.*dialog opened.*dialog answered YES")
set(game_refused_full_screen_record --frames 200)
set(game_refused_full_screen_play)
set(game_refused_full_screen_shows "full screen refused")
foreach(case ${cases})
  # A home of its own: the game's player files start empty.
  file(MAKE_DIRECTORY "${OUT}/${case}/run")
  set(ENV{XDG_DATA_HOME} "${OUT}/${case}/data")
  set(ENV{XDG_CONFIG_HOME} "${OUT}/${case}/config")
  set(ENV{XDG_RUNTIME_DIR} "${OUT}/${case}/run")
  set(demo "-demofile=${OUT}/${case}/window.dmo")
  run_in_window("${case}: recording in a window" recorded "${PROGRAM}" ${${case}_record} -record ${demo})
  summary("${recorded}" expected)
  if(NOT "${recorded}" MATCHES "${${case}_shows}" OR NOT expected MATCHES "Update Count  = [1-9]")
    message(FATAL_ERROR "${case}: the recording did not get what it was made for:\n${recorded}")
  endif()
  foreach(mode window headless)
    if(mode STREQUAL "window")
      run_in_window("${case}: playing in a window" played "${PROGRAM}" ${${case}_play} -play ${demo})
    else()
      run("${case}: playing headless" played "${PROGRAM}" ${${case}_play} --headless -play ${demo})
    endif()
    summary("${played}" got)
    if(NOT got STREQUAL expected OR played MATCHES "damaged|Invalid demo file")
      message(FATAL_ERROR "${case}: the ${mode} replay differs from the recording:\n  recorded: ${expected}\n  played:   ${got}\n${played}")
    endif()
    message(STATUS "${case}: ${mode} replay: ${got}")
  endforeach()
endforeach()
