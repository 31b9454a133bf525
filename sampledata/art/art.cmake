# The pictures of the data set, rendered by artmaker into the data root (the folder the game
# runs in, holding data/ and fsdata/). Include it from the data build; it defines
#   art_pictures       the target that renders what changed
#   ORVEL_ART_STAMP    the file it writes when done, for a data target to depend on
# Set ORVEL_DATA_ROOT before including to render elsewhere than next to the program.
if(NOT DEFINED ORVEL_DATA_ROOT)
  set(ORVEL_DATA_ROOT ${CMAKE_BINARY_DIR})
endif()
set(ORVEL_ART_STAMP ${CMAKE_BINARY_DIR}/art.stamp)
file(GLOB_RECURSE ORVEL_ART_SVGS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.svg)
# Leak reports off: fontconfig and pango keep their caches to the end of the process.
add_custom_command(OUTPUT ${ORVEL_ART_STAMP}
                   COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
                           $<TARGET_FILE:artmaker> --out ${ORVEL_DATA_ROOT} --svg ${CMAKE_CURRENT_LIST_DIR}
                           --state ${CMAKE_BINARY_DIR}/art.state --stamp ${ORVEL_ART_STAMP}
                   DEPENDS artmaker ${ORVEL_ART_SVGS}
                   COMMENT "Rendering the pictures"
                   VERBATIM)
add_custom_target(art_pictures DEPENDS ${ORVEL_ART_STAMP})
# The whole sheet, to look at: cmake --build . --target art_contact_sheet
add_custom_target(art_contact_sheet
                  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
                          $<TARGET_FILE:artmaker> --out ${ORVEL_DATA_ROOT} --svg ${CMAKE_CURRENT_LIST_DIR}
                          --state ${CMAKE_BINARY_DIR}/art.state --contact-sheet ${CMAKE_BINARY_DIR}/contact-sheet.png
                  DEPENDS art_pictures
                  VERBATIM)
