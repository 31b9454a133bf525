# Runs layoutshow --headless twice. In: PROGRAM, ROOT (the built data), OUT (a folder).
include(${CMAKE_CURRENT_LIST_DIR}/Screenshot.cmake)
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}/empty" "${OUT}/home/run")
set(ENV{XDG_DATA_HOME} "${OUT}/home/data")
set(ENV{XDG_CONFIG_HOME} "${OUT}/home/config")
set(ENV{XDG_RUNTIME_DIR} "${OUT}/home/run")

# run_layout(<name> <folder> <layoutshow options...>): the screenshot <name>.bmp, stderr in err_<name>.
function(run_layout name folder)
  execute_process(COMMAND "${PROGRAM}" --headless --frames 30 --screenshot "${OUT}/${name}.bmp" ${ARGN}
                          "-changedir=${folder}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "layoutshow ${ARGN} failed: ${rc}\n${out}\n${err}")
  endif()
  set(err_${name} "${err}" PARENT_SCOPE)
endfunction()

# The window shows the 1024 x 768 screen scaled into the middle of its own size.
# screen_point(<x> <y> <out>): "x y" of a screen point in the open screenshot.
function(screen_point x y out)
  if(SHOT_WIDTH GREATER_EQUAL SHOT_HEIGHT)
    math(EXPR px "(${SHOT_WIDTH} - 1024 * ${SHOT_HEIGHT} / 768) / 2 + ${x} * ${SHOT_HEIGHT} / 768")
    math(EXPR py "${y} * ${SHOT_HEIGHT} / 768")
  else()
    math(EXPR px "${x} * ${SHOT_WIDTH} / 1024")
    math(EXPR py "(${SHOT_HEIGHT} - 768 * ${SHOT_WIDTH} / 1024) / 2 + ${y} * ${SHOT_WIDTH} / 1024")
  endif()
  set(${out} "${px} ${py}" PARENT_SCOPE)
endfunction()

# The built-in layout without data: the button (700, 200, 160 x 48) of four cels grey, green,
# amber, red. Away from its label, the pointer elsewhere: the green of the normal cel.
run_layout(demo "${OUT}/empty" --layout demo)
open_screenshot("${OUT}/demo.bmp" ANY ANY)
screen_point(712 212 left)
screen_point(845 240 right)
set(failures "")
check_pixels(8 failures "${left} 48 160 80" "${right} 48 160 80")
report_failures(failures "the built-in layout's button (${OUT}/demo.bmp)")

# The sample data's main menu: its fonts are the manifest's.
run_layout(menu "${ROOT}" --layout mnMainMenu)
expect_in("${err_menu}" "layoutshow: the fonts of the resource manifest" "the sample data's fonts")
expect_in("${err_menu}" "layoutshow: mnMainMenu," "the main menu's layout")
