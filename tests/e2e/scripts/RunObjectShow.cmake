# Runs objectshow --headless --script on the data folder of ROOT. In: PROGRAM, ROOT, HOME_DIR, OUT.
get_filename_component(out_dir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${out_dir}")
file(REMOVE "${OUT}")
# Its own user folders: settings stay out of the home folder, and the single-instance lock of
# another run elsewhere does not end this one.
file(REMOVE_RECURSE "${HOME_DIR}")
file(MAKE_DIRECTORY "${HOME_DIR}/run")
set(ENV{XDG_DATA_HOME} "${HOME_DIR}/data")
set(ENV{XDG_CONFIG_HOME} "${HOME_DIR}/config")
set(ENV{XDG_RUNTIME_DIR} "${HOME_DIR}/run")
execute_process(COMMAND "${PROGRAM}" --headless --script --frames 64 --screenshot "${OUT}" "-changedir=${ROOT}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objectshow failed: ${rc}\n${out}\n${err}")
endif()
if(NOT EXISTS "${OUT}")
  message(FATAL_ERROR "no screenshot written\n${err}")
endif()
# One click, one tick, the slider from its quarter to three quarters and clamped at its end;
# the press dragged off and back before its release is no click. "Mia! Rosé" and "ex" typed,
# then a Backspace: the "!" and the "é" are refused. The wheel scrolled the list by one row
# before the click at 100 pixels from its top picked the fourth name; then the fourth dish.
set(expected "click btnPress\ncheck chkTick 1\nslider progSlider 0.25\nslider progSlider 0.75\nslider progSlider 1.00\n\
text editName Mia Rose\nlist listNames Dan\npicture slideDishes dish4 1\n")
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "unexpected reports:\n${out}\nexpected:\n${expected}\n${err}")
endif()
