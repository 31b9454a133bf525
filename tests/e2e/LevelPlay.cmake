# A first-time player plays the first level from the game's own front end: the name, Play, the
# level start dialog with its tutorial (Next, the kitchen plan, "Open the cafe"), the running level
# played through its tutorial steps, wishes and minigames to the result dialog, then "Yes", which
# commits the result (the story scene it leads to is not waited for). The profile written holds
# the level's grade, score and money. The play is recorded as a demo, whose replay (a test of its
# own) must write the same profile.
orvel_recorded_run(level_play level_play RunLevelPlay.cmake 900)

# A first-time player who loses the first level on time: through the same start (without food
# ordered ahead), no wish is clicked all day, so the guests wait while the door's queue fills and
# the arrivals stop; after closing time the guests still inside are served with every minigame
# played wrong, and the day ends short of its goal. "Done" on the result dialog commits it: the
# profile keeps the first level as the current one with no goal grade, the small score become
# money. Recorded as a demo, whose replay in a fresh home (a test of its own) must write the same
# profile.
orvel_recorded_run(level_lost_on_time level_lost RunLevelLost.cmake 900)
