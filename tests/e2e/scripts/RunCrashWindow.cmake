# Crashes the program on purpose on an X server of its own and checks what the crash left: crash.txt
# with the report, the crash window's picture (400 x 300), and the death by SIGSEGV.
# In: PROGRAM, XVFB_RUN, HOME_DIR, OUT.
include("${CMAKE_CURRENT_LIST_DIR}/Screenshot.cmake")

if(NOT XVFB_RUN OR NOT EXISTS "${XVFB_RUN}")
  message("SKIPPED: Xvfb missing")
  return()
endif()
file(REMOVE_RECURSE "${HOME_DIR}")
file(MAKE_DIRECTORY "${HOME_DIR}/run")
file(REMOVE "${OUT}")
set(ENV{XDG_DATA_HOME} "${HOME_DIR}/data")
set(ENV{XDG_CONFIG_HOME} "${HOME_DIR}/config")
set(ENV{XDG_RUNTIME_DIR} "${HOME_DIR}/run")
set(ENV{ASAN_OPTIONS} "handle_segv=0:detect_leaks=0")
set(ENV{ORVEL_CRASH_WINDOW_SCREENSHOT} "${OUT}")
execute_process(COMMAND "${XVFB_RUN}" -a -s "-screen 0 1024x768x24"
                        env SDL_VIDEODRIVER=x11 "${PROGRAM}" --engine-test --nosound -crash
                WORKING_DIRECTORY "${HOME_DIR}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT 300)
# The X server script passes on the program's status: 128 + 11 for SIGSEGV.
if(NOT rc EQUAL 139 AND NOT rc MATCHES "Segmentation")
  message(FATAL_ERROR "the program did not die by SIGSEGV: ${rc}\n${out}")
endif()
file(READ "${HOME_DIR}/crash.txt" report)
if(NOT report MATCHES "^Exception: Access Violation \\(code 0xc0000005\\)")
  message(FATAL_ERROR "unexpected crash.txt:\n${report}")
endif()
if(NOT EXISTS "${OUT}")
  message(FATAL_ERROR "the crash window left no picture\n${out}")
endif()
file(READ "${OUT}" magic LIMIT 2 HEX)
read_le("${OUT}" 18 4 width)
read_le("${OUT}" 22 4 height)
if(NOT magic STREQUAL "424d" OR NOT width EQUAL 400 OR NOT height EQUAL 300)
  message(FATAL_ERROR "unexpected crash window picture: ${magic} ${width}x${height}")
endif()
