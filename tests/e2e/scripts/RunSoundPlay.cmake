# Makes the sample sounds, plays them through SDL's disk audio driver and checks what reached
# the device; then plays them where no device can be opened.
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
execute_process(COMMAND "${MAKER}" --out "${OUT}/data/sound" RESULT_VARIABLE made TIMEOUT 180)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "soundmaker failed: ${made}")
endif()

set(ENV{SDL_AUDIODRIVER} disk)
set(ENV{SDL_DISKAUDIOFILE} "${OUT}/device.raw")
execute_process(COMMAND "${PLAYER}" --sound data/sound/click --music data/sound/menu.wav --seconds 2
                WORKING_DIRECTORY "${OUT}" RESULT_VARIABLE played OUTPUT_VARIABLE said TIMEOUT 180)
message("${said}")
if(NOT played EQUAL 0)
  message(FATAL_ERROR "soundplay failed: ${played}")
endif()
foreach(expected "output: audio device" "sound effects played: 4" "music playing: yes" "music after fade-out: stopped")
  string(FIND "${said}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "soundplay did not report \"${expected}\"")
  endif()
endforeach()
# Two seconds of 44.1 kHz 16-bit stereo went to the device, and they are not silence.
file(SIZE "${OUT}/device.raw" bytes)
if(bytes LESS 300000)
  message(FATAL_ERROR "the device received only ${bytes} bytes")
endif()
# The whole stream is searched: on a loaded machine the program may start playing well after
# the device opened, so a fixed window can hold only the silence before it.
file(READ "${OUT}/device.raw" stream HEX)
string(REGEX MATCH "[1-9a-f]" loud "${stream}")
if(NOT loud)
  message(FATAL_ERROR "the device received silence")
endif()

# No device can be opened: the silent device plays and reports all the same.
set(ENV{SDL_AUDIODRIVER} no-such-driver)
execute_process(COMMAND "${PLAYER}" --sound data/sound/click --music data/sound/menu.wav --seconds 1
                WORKING_DIRECTORY "${OUT}" RESULT_VARIABLE played OUTPUT_VARIABLE said TIMEOUT 180)
message("${said}")
foreach(expected "output: silent device" "sound effects played: 2" "music playing: yes" "music after fade-out: stopped")
  string(FIND "${said}" "${expected}" at)
  if(at EQUAL -1 OR NOT played EQUAL 0)
    message(FATAL_ERROR "soundplay without a device did not report \"${expected}\"")
  endif()
endforeach()
