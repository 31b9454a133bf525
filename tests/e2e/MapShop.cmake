# A player who has finished the first level with two stars: the map plays its reward show, Play
# loads the shop, a table is bought through the buy dialog, and the profile written at the end
# holds the purchase and the money left; the shop's Play then starts level 2. That run is recorded,
# and its replay from the same player (a test of its own) must write the same file. Headless,
# without sound; user folders in the build tree.
orvel_recorded_run(map_shop map_shop RunMapShop.cmake 1200)
