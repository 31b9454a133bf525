# A player who has finished the first level with two stars: the map plays its reward show, Play
# loads the shop, a table is bought through the buy dialog, and the profile written at the end
# holds the purchase and the money left; the shop's Play then starts level 2. That run is recorded
# and replayed from the same player, which must write the same file. Headless, without sound; user
# folders in the build tree.
add_test(NAME e2e_map_shop_headless
         COMMAND ${CMAKE_COMMAND}
                 -DPROGRAM=$<TARGET_FILE:orvel>
                 -DHOME_DIR=${CMAKE_BINARY_DIR}/e2e/map_shop_home
                 -DSHOTS=${CMAKE_BINARY_DIR}/e2e/map_shop
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunMapShop.cmake)
set_tests_properties(e2e_map_shop_headless PROPERTIES TIMEOUT 900 ENVIRONMENT "SDL_AUDIODRIVER=dummy")
