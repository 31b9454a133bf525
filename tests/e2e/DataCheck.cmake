# The built data folder is complete: every object, picture, sound, font, text and file the game
# asks for is there.
add_test(NAME data_check
         COMMAND datacompiler --source ${CMAKE_SOURCE_DIR}/sampledata --root ${CMAKE_BINARY_DIR} --check)
# The check fails, naming what is gone, on a copy of the data with one object removed from a
# layout and on a copy with one picture removed; and, naming the object and the overflow, on a
# copy whose main menu Play button has a label of 200 characters.
add_test(NAME data_check_damaged
         COMMAND ${CMAKE_COMMAND}
                 -DCOMPILER=$<TARGET_FILE:datacompiler>
                 -DSOURCE=${CMAKE_SOURCE_DIR}/sampledata
                 -DROOT=${CMAKE_BINARY_DIR}
                 -DOUT=${CMAKE_BINARY_DIR}/e2e/datacheck
                 -DLAYOUT=mnLoadingGame
                 -DOBJECT=btnClickHere
                 -DREMOVED_FILE=data/images/ui/button.png
                 -DLONG_TEXT=txtPlay
                 -DLONG_LAYOUT=mnMainMenu
                 -DLONG_OBJECT=btnStart
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunDataCheckDamaged.cmake)
