# The program's application runs on the engine's DirectDraw display with a desktop in each
# pixel layout (--display), its screen the scene of fills, images, rotation, stretching,
# lines, text and the software cursor, and saves what the window shows; the check
# reads pixels of the screenshot. Headless in every layout; on an X server of its own (Xvfb) in 32 and 16 bits
# (skipped when Xvfb is missing). The "3d" runs draw the scene on the display's Direct3D
# road (the application's 3D mode, with tinted, additive and wrapped textured quads); on
# Xvfb the window must show exactly the pixels of the same run on the headless display.
# User folders go to the build tree.
foreach(run headless:32 headless:r5g6b5 headless:x1r5g5b5 headless:b5g6r5 xvfb:32 xvfb:r5g6b5 headless:32:3d
            xvfb:32:3d)
  string(REPLACE ":" ";" parts "${run}")
  list(GET parts 0 mode)
  list(GET parts 1 format)
  list(LENGTH parts count)
  set(direct3d OFF)
  set(name ${mode}_${format})
  if(count EQUAL 3)
    set(direct3d ON)
    set(name ${mode}_${format}_3d)
  endif()
  add_test(NAME e2e_display_road_${name}
           COMMAND ${CMAKE_COMMAND}
                   -DPROGRAM=$<TARGET_FILE:orvel>
                   -DMODE=${mode}
                   -DFORMAT=${format}
                   -DDIRECT3D=${direct3d}
                   -DXVFB_RUN=${XVFB_RUN_PROGRAM}
                   -DHOME_DIR=${CMAKE_BINARY_DIR}/e2e/display_road_${name}_home
                   -DOUT=${CMAKE_BINARY_DIR}/e2e/display_road_${name}.bmp
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunDisplayRoad.cmake)
  set_tests_properties(e2e_display_road_${name} PROPERTIES
                       SKIP_REGULAR_EXPRESSION "SKIPPED:"
                       TIMEOUT 600)
endforeach()
