# The sound manager and the music interface play the sample sounds on a real SDL audio device
# (SDL's disk driver, which writes what it is given to a file) and on the silent device used
# when no audio device can be opened.
add_test(NAME e2e_sound_play
         COMMAND ${CMAKE_COMMAND}
                 -DMAKER=$<TARGET_FILE:soundmaker>
                 -DPLAYER=$<TARGET_FILE:soundplay>
                 -DOUT=${CMAKE_BINARY_DIR}/e2e/sound
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunSoundPlay.cmake)
set_tests_properties(e2e_sound_play PROPERTIES TIMEOUT 600)
