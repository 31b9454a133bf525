#!/usr/bin/env bash
# Makes the README's pictures of the game (docs/shots: menu, map, shop, level, minigame): the
# whole-game player plays the first two levels on a window under Xvfb in a fresh per-user home
# and saves each picture as it meets it; ImageMagick makes them half size with 256 colours
# (about 80 KB each) for the README.
#
#   scripts/readme-shots.sh [BUILD_DIR]     (default build/asan; gameplayer and the data are built)
set -euo pipefail
cd "$(dirname "$0")/.."
command -v convert >/dev/null || { echo "readme-shots.sh needs ImageMagick (apt-get install imagemagick)" >&2; exit 1; }
build=${1:-build/asan}
cmake --build "$build" -j "$(nproc)" --target gameplayer sample_data
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/run" "$home/shots" docs/shots
rm -f docs/shots/{menu,map,shop,level,minigame}.png # a picture not met this run must not pass as made
export XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run"
export SDL_AUDIODRIVER=dummy
# On a window the desktop libraries under SDL (D-Bus) keep a few allocations to the end, which a
# sanitizer build's leak check would report; the run is only for pictures.
export ASAN_OPTIONS=detect_leaks=0
xvfb-run -a -s "-screen 0 1024x768x24" "$build/tools/gameplayer/gameplayer" --window --seed 3 --levels 2 \
  --idle-frames 0 --shots "$home/shots" "-changedir=$(cd "$build" && pwd)"
# The player saves more pictures than the README shows; only these five are kept.
for shot in menu map shop level minigame; do
  [ -f "$home/shots/$shot.png" ] || { echo "no picture $shot.png" >&2; exit 1; }
  convert "$home/shots/$shot.png" -resize 50% -colors 256 -strip "PNG8:docs/shots/$shot.png"
done
echo "docs/shots: menu, map, shop, level, minigame"
