# The sample data set's manifest, made by the tools, loads whole and step by step from loose
# files and from a pak while another thread looks resources up.
add_test(NAME e2e_resource_sample_data
         COMMAND ${CMAKE_COMMAND}
                 -DFONTMAKER=$<TARGET_FILE:fontmaker>
                 -DSOUNDMAKER=$<TARGET_FILE:soundmaker>
                 -DIMAGEMAKER=$<TARGET_FILE:imagemaker>
                 -DPAKBUILDER=$<TARGET_FILE:pakbuilder>
                 -DTESTS=$<TARGET_FILE:engine_resources_tests>
                 -DMANIFEST=${CMAKE_SOURCE_DIR}/sampledata/data.xml
                 -DOUT=${CMAKE_BINARY_DIR}/e2e/resources
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunResourceSampleData.cmake)
set_tests_properties(e2e_resource_sample_data PROPERTIES TIMEOUT 600
                     ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
