# Runs the program with a scripted click on its sound button and checks that the click played:
# the program's own report in the diagnostics log, and the bytes SDL's disk driver received.
# With only the click in the data folder (no music), the device hears something only when the
# button is clicked. In: PROGRAM, MODE (headless or xvfb), XVFB_RUN, OUT.
include("${CMAKE_CURRENT_LIST_DIR}/Screenshot.cmake")

file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
get_filename_component(program_dir "${PROGRAM}" DIRECTORY)
if(NOT EXISTS "${program_dir}/data/sound/click.wav" OR NOT EXISTS "${program_dir}/data/sound/menu.wav")
  message(FATAL_ERROR "the build did not make the sample sounds next to the program")
endif()
file(COPY "${program_dir}/data/sound/click.wav" DESTINATION "${OUT}/clickonly/data/sound")

if(MODE STREQUAL "xvfb")
  if(NOT XVFB_RUN OR NOT EXISTS "${XVFB_RUN}")
    message("SKIPPED: Xvfb missing")
    return()
  endif()
  # SDL's X11 client libraries keep allocations until exit (see RunAppFrame.cmake).
  set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")
  set(launch "${XVFB_RUN}" -a -s "-screen 0 1024x768x24" env SDL_VIDEODRIVER=x11 "${PROGRAM}" --engine-test)
else()
  set(launch "${PROGRAM}" --engine-test --headless)
endif()
set(ENV{SDL_AUDIODRIVER} disk)

# run(<name> <program arguments>...): one run with its own user folders and device file;
# sets log_<name> to its diagnostics log and device_<name> to the device file.
function(run name)
  set(home "${OUT}/${name}")
  file(MAKE_DIRECTORY "${home}/run")
  set(ENV{XDG_DATA_HOME} "${home}/data")
  set(ENV{XDG_CONFIG_HOME} "${home}/config")
  set(ENV{XDG_RUNTIME_DIR} "${home}/run")
  set(ENV{SDL_DISKAUDIOFILE} "${home}/device.raw")
  execute_process(COMMAND ${launch} ${ARGN} RESULT_VARIABLE rc TIMEOUT 300)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "run ${name} failed: ${rc}")
  endif()
  set(log "")
  if(EXISTS "${home}/data/Orvel/diagnostics.log")
    file(READ "${home}/data/Orvel/diagnostics.log" log)
  endif()
  message("run ${name}:\n${log}")
  set(log_${name} "${log}" PARENT_SCOPE)
  set(device_${name} "${home}/device.raw" PARENT_SCOPE)
endfunction()

# Whether the device file holds any sample other than zero.
function(device_loud file out)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "nothing reached the device (${file})")
  endif()
  file(READ "${file}" bytes HEX)
  string(LENGTH "${bytes}" length)
  # At least two of the device's 4096-byte writes: a headless run is not paced, so a fast build
  # ends its 60 frames after four or five writes, a sanitizer build after more.
  if(length LESS 16384)
    message(FATAL_ERROR "the device received only ${length} hex digits")
  endif()
  string(REGEX MATCH "[1-9a-f]" loud "${bytes}")
  if(loud)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The whole program: click and music from the sample data next to it.
run(full --frames 60 --click-at 10)
expect_in("${log_full}" "orvel: button clicked: click playing" "full run")
string(FIND "${log_full}" "cannot load" failed)
if(NOT failed EQUAL -1)
  message(FATAL_ERROR "full run: a sample sound did not load")
endif()
device_loud("${device_full}" loud)
if(NOT loud)
  message(FATAL_ERROR "full run: the device received silence")
endif()

if(MODE STREQUAL "headless")
  # Only the click: silence without the click, sound with it.
  run(quiet --frames 60 -changedir=${OUT}/clickonly)
  device_loud("${device_quiet}" loud)
  if(loud)
    message(FATAL_ERROR "without a click the device should hear nothing")
  endif()
  run(click --frames 60 --click-at 10 -changedir=${OUT}/clickonly)
  expect_in("${log_click}" "orvel: button clicked: click playing" "click run")
  device_loud("${device_click}" loud)
  if(NOT loud)
    message(FATAL_ERROR "the click did not reach the device")
  endif()
  # Sound off: the button still works, nothing plays.
  run(nosound --frames 30 --click-at 10 --nosound)
  expect_in("${log_nosound}" "orvel: button clicked: sound off" "sound-off run")
endif()
