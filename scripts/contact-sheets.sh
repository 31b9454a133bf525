#!/usr/bin/env bash
# Contact sheets of the game's screens, each drawn at 1024 x 768 and shown at half size, one
# picture per family of screens (start, players, menus, map and shop, level, minigames, ...):
# every layout of the sample data as the layout viewer draws it (the game's objects in the
# game's fonts; a layout of no family here lands on "other", so none is left out), and the
# screens the whole-game player meets in the first two levels from a first start, drawn by the
# game itself with what its code adds (guests, foods, the map's levels, the tutorial's tips).
#
#   scripts/contact-sheets.sh [BUILD_DIR] [OUT_DIR]   (default build/asan and BUILD_DIR/contact-sheets)
set -euo pipefail
cd "$(dirname "$0")/.."
command -v montage >/dev/null || { echo "contact-sheets.sh needs ImageMagick (apt-get install imagemagick)" >&2; exit 1; }
build=${1:-build/asan}
out=${2:-$build/contact-sheets}
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-4}" --target layoutshow gameplayer sample_data
root=$(cd "$build" && pwd)
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/run" "$out"
out=$(cd "$out" && pwd) # the viewers run in the data's folder
rm -rf "$out/layouts" "$out/played"
mkdir -p "$out/layouts" "$out/played"
rm -f "$out"/*.png
export XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run"
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=0

family_of() {
  case "$1" in
    mnSplash | mnLoadingGame | mnSlide | mnMainMenu) echo 1-start ;;
    dlgPlayer | dlgName | dlgDelete | dlgEmpty | dlgDublicate) echo 2-players ;;
    dlgOptions | dlgForceFullScreen | dlgExit | dlgCredits | dlgScores | dlgClearScore | dlgTrophy) echo 3-menus ;;
    mnMap | mnShop | dlgBuy | dlgLoadLevel) echo 4-map-shop ;;
    mnGame | dlgLevelGoal | dlgGameMenu | dlgGoals | dlgLevelUp | dlgLowRating) echo 5-level ;;
    dlgMenu | dlgMoney | dlgBento | dlgBlender | dlgCookies | dlgFishtank | dlgFlowers | dlgIcecreem | dlgKaraoke | \
      dlgOrigami | dlgPan | dlgShashlik | dlgTea) echo 6-minigames ;;
    *) echo 9-other ;;
  esac
}

# montage_sheet <sheet.png> <pictures...>: half-size tiles, four a row, each named by its file.
montage_sheet() {
  local sheet=$1
  shift
  montage -label '%t' "$@" -tile 4x -geometry 512x384+8+8 -background '#2b2b2b' -fill '#f0f0f0' \
    -pointsize 18 "$sheet"
}

declare -A members
for file in sampledata/layouts/*.xml; do
  name=$(basename "$file" .xml)
  "$build/tools/layoutshow" --headless --frames 30 --layout "$name" --screenshot "$out/layouts/$name.png" \
    "-changedir=$root" >/dev/null 2>"$out/layouts/$name.log" ||
    { echo "layoutshow failed on $name:" >&2; cat "$out/layouts/$name.log" >&2; exit 1; }
  family=$(family_of "$name")
  members[$family]+=" $out/layouts/$name.png"
done
for family in "${!members[@]}"; do
  # shellcheck disable=SC2086 # the list is of paths without blanks, split on purpose
  montage_sheet "$out/layouts-$family.png" ${members[$family]}
done

# The game as played: the menu, the map, the shop, the levels, the minigames and every tip at
# its first showing, in the order the player met them.
"$build/tools/gameplayer/gameplayer" --seed 3 --levels 2 --idle-frames 0 --shots "$out/played" \
  "-changedir=$root" >"$out/played.log" 2>&1 || { cat "$out/played.log" >&2; exit 1; }
mapfile -t shots < <(ls -tr "$out"/played/*.png)
for ((i = 0; i < ${#shots[@]}; i += 16)); do
  montage_sheet "$out/played-$((i / 16 + 1)).png" "${shots[@]:i:16}"
done
ls "$out"/*.png
