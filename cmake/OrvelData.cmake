# The game's data set, made from sampledata/ next to the game program: the data folder
# ${ORVEL_DATA_ROOT}/data (the game runs in ${ORVEL_DATA_ROOT}) and the archive main.pak packed
# from it. Every step names its inputs, so an unchanged build does nothing.
#
# Other parts of the data add their outputs to ORVEL_DATA_OUTPUTS before the archive is made:
#   sampledata/files/**            copied as they stand (INI files, the manifest, scenes, tasks)
#   sampledata/layouts, resources.xml, texts/, effects/   compiled by datacompiler
#   sampledata/music/*.txt         the music, rendered by musicmaker
#   sampledata/art/art.cmake       the pictures (its stamp ORVEL_ART_STAMP)
set(ORVEL_DATA_ROOT ${CMAKE_BINARY_DIR})
set(ORVEL_DATA_DIR ${ORVEL_DATA_ROOT}/data)
set(ORVEL_SAMPLEDATA ${CMAKE_SOURCE_DIR}/sampledata)
set(ORVEL_DATA_OUTPUTS "")

# Description data, text table and effect files.
file(GLOB ORVEL_COMPILED_SOURCES CONFIGURE_DEPENDS ${ORVEL_SAMPLEDATA}/layouts/*.xml ${ORVEL_SAMPLEDATA}/texts/*.txt
     ${ORVEL_SAMPLEDATA}/resources.xml ${ORVEL_SAMPLEDATA}/effects/*.xml)
file(GLOB ORVEL_EFFECT_SOURCES CONFIGURE_DEPENDS ${ORVEL_SAMPLEDATA}/effects/*.xml)
set(ORVEL_EFFECT_FILES "")
foreach(effect ${ORVEL_EFFECT_SOURCES})
  get_filename_component(name ${effect} NAME_WE)
  list(APPEND ORVEL_EFFECT_FILES ${ORVEL_DATA_DIR}/effect/${name}.eff)
endforeach()
add_custom_command(OUTPUT ${ORVEL_DATA_DIR}/data.dtm ${ORVEL_DATA_DIR}/data.txt ${ORVEL_EFFECT_FILES}
                   COMMAND datacompiler --source ${ORVEL_SAMPLEDATA} --root ${ORVEL_DATA_ROOT} --build
                   DEPENDS datacompiler ${ORVEL_COMPILED_SOURCES}
                   COMMENT "Compiling the layouts, texts and effects"
                   VERBATIM)
list(APPEND ORVEL_DATA_OUTPUTS ${ORVEL_DATA_DIR}/data.dtm ${ORVEL_DATA_DIR}/data.txt ${ORVEL_EFFECT_FILES})

# Files the game reads as they are written.
file(GLOB_RECURSE ORVEL_PLAIN_FILES CONFIGURE_DEPENDS RELATIVE ${ORVEL_SAMPLEDATA}/files ${ORVEL_SAMPLEDATA}/files/*)
foreach(file ${ORVEL_PLAIN_FILES})
  add_custom_command(OUTPUT ${ORVEL_DATA_ROOT}/${file}
                     COMMAND ${CMAKE_COMMAND} -E copy ${ORVEL_SAMPLEDATA}/files/${file} ${ORVEL_DATA_ROOT}/${file}
                     DEPENDS ${ORVEL_SAMPLEDATA}/files/${file}
                     VERBATIM)
  list(APPEND ORVEL_DATA_OUTPUTS ${ORVEL_DATA_ROOT}/${file})
endforeach()
# A plain file renamed or removed in the sources goes from the build's data too: the game would
# still find the old copy. The list of what the last configure copied says which files are ours.
set(ORVEL_PLAIN_FILES_LIST ${CMAKE_BINARY_DIR}/sample-data-plain-files.txt)
if(EXISTS ${ORVEL_PLAIN_FILES_LIST})
  file(STRINGS ${ORVEL_PLAIN_FILES_LIST} previous_plain_files)
  foreach(file ${previous_plain_files})
    if(NOT file IN_LIST ORVEL_PLAIN_FILES)
      file(REMOVE ${ORVEL_DATA_ROOT}/${file})
    endif()
  endforeach()
endif()
list(JOIN ORVEL_PLAIN_FILES "\n" plain_files_text)
# Written only when it changes: the archive depends on it, so a removed file leaves the archive too.
file(CONFIGURE OUTPUT ${ORVEL_PLAIN_FILES_LIST} CONTENT "${plain_files_text}\n" @ONLY)

# The eight game fonts: name | face file (Debian's free font packages) | font maker options.
# Outlines in dark coffee (titles, money) or ink; the text font is drawn white by every caller,
# on dark boxes and on cream panels and floors alike, so its outline is what makes it readable:
# a bold face large enough that the white strokes stay wider than the outline between them.
# The level's letter captions draw a font's first layer only: their fonts (stage, gold_bold) carry
# the outline in the face's own pictures.
set(ORVEL_FONTS
    "general|/usr/share/fonts/truetype/open-sans/OpenSans-Semibold.ttf|--size,16"
    "menu_active|/usr/share/fonts/opentype/lobster/lobster.otf|--size,34,--outline,2,--outline-colour,5C3820"
    "menu_pressed|/usr/share/fonts/opentype/lobster/lobster.otf|--size,34,--shadow,2,2"
    "text|/usr/share/fonts/truetype/open-sans/OpenSans-Bold.ttf|--size,17,--outline,2,--outline-colour,3A2A20"
    "stage|/usr/share/fonts/opentype/lobster/lobster.otf|--size,48,--baked-outline,3,--outline-colour,5C3820"
    "blue_bold|/usr/share/fonts/truetype/open-sans/OpenSans-Bold.ttf|--size,18"
    "numbers|/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf|--size,22,--outline,1,--outline-colour,3A2A20"
    "gold_bold|/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf|--size,28,--baked-outline,2,--outline-colour,5C3820")
foreach(font ${ORVEL_FONTS})
  string(REPLACE "|" ";" parts "${font}")
  string(REPLACE "," ";" parts "${parts}")
  list(GET parts 0 name)
  list(GET parts 1 face)
  list(SUBLIST parts 2 -1 options)
  set(out ${ORVEL_DATA_DIR}/fonts/${name})
  add_custom_command(OUTPUT ${out}.png ${out}.txt
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${ORVEL_DATA_DIR}/fonts
                     COMMAND fontmaker --out ${out} --font ${face} --latin1 ${options}
                     DEPENDS fontmaker
                     COMMENT "Making the font ${name}"
                     VERBATIM)
  list(APPEND ORVEL_DATA_OUTPUTS ${out}.png ${out}.txt)
endforeach()

# The game's 37 sounds.
set(ORVEL_GAME_SOUNDS btn_clk)
foreach(kind beaver bunny cat dog panda sheep squirrel turtle fox)
  list(APPEND ORVEL_GAME_SOUNDS ${kind}_happy ${kind}_angry)
endforeach()
list(APPEND ORVEL_GAME_SOUNDS recharge_start recharge_process recharge_finish item_put cook_work wish_start
     wish_complete wish_fail food_complete level_up loose task_complete master_complete expert_complete
     minigame_complete minigame_fail minigame_phase minigame_action)
list(TRANSFORM ORVEL_GAME_SOUNDS PREPEND ${ORVEL_DATA_DIR}/sound/effects/ OUTPUT_VARIABLE ORVEL_GAME_SOUND_FILES)
list(TRANSFORM ORVEL_GAME_SOUND_FILES APPEND .wav)
add_custom_command(OUTPUT ${ORVEL_GAME_SOUND_FILES}
                   COMMAND soundmaker --set game --out ${ORVEL_DATA_DIR}/sound/effects
                   DEPENDS soundmaker
                   COMMENT "Making the game's sounds"
                   VERBATIM)
list(APPEND ORVEL_DATA_OUTPUTS ${ORVEL_GAME_SOUND_FILES})

# The five music tracks, from the note form.
foreach(track menu music1 music2 music3 music4)
  add_custom_command(OUTPUT ${ORVEL_DATA_DIR}/sound/${track}.ogg
                     COMMAND musicmaker --in ${ORVEL_SAMPLEDATA}/music/${track}.txt --out ${ORVEL_DATA_DIR}/sound/${track}.ogg
                     DEPENDS musicmaker ${ORVEL_SAMPLEDATA}/music/${track}.txt
                     COMMENT "Making the music ${track}"
                     VERBATIM)
  list(APPEND ORVEL_DATA_OUTPUTS ${ORVEL_DATA_DIR}/sound/${track}.ogg)
endforeach()

# The pictures.
if(EXISTS ${ORVEL_SAMPLEDATA}/art/art.cmake AND NOT TARGET art_pictures)
  include(${ORVEL_SAMPLEDATA}/art/art.cmake)
endif()
if(DEFINED ORVEL_ART_STAMP)
  list(APPEND ORVEL_DATA_OUTPUTS ${ORVEL_ART_STAMP})
endif()

# Files other targets of the build write into the data folder go into the archive too, so that
# what it holds never depends on the order the targets ran in.
if(DEFINED ORVEL_SAMPLE_SOUNDS)
  list(APPEND ORVEL_DATA_OUTPUTS ${ORVEL_SAMPLE_SOUNDS})
endif()

# The archive the engine reads first, with every file of the data folder under "data/".
add_custom_command(OUTPUT ${ORVEL_DATA_ROOT}/main.pak
                   COMMAND pakbuilder ${ORVEL_DATA_DIR} ${ORVEL_DATA_ROOT}/main.pak
                   DEPENDS pakbuilder ${ORVEL_DATA_OUTPUTS} ${ORVEL_PLAIN_FILES_LIST}
                   COMMENT "Packing main.pak"
                   VERBATIM)
add_custom_target(sample_data ALL DEPENDS ${ORVEL_DATA_OUTPUTS} ${ORVEL_DATA_ROOT}/main.pak)
