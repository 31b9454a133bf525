#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need, when missing.
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build ccache pkg-config clang clang-format libclang-rt-14-dev lld python3
  libsdl2-dev libpng-dev zlib1g-dev libjpeg62-turbo-dev libvorbisidec-dev
  # The X server's own screen saver: its timeout, state and the idle time (the game's idle pause).
  libxss-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core libopenjp2-7-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libpixman-1-dev libexpat1-dev libgif-dev
  xvfb xauth xdg-utils
  # The desktop tests: real X input (XTest), the cursor shown (XFixes) and a light window manager.
  libxtst-dev libxfixes-dev libx11-dev openbox
  libxmp-dev libmpg123-dev
  # The sample data set: rendering its SVG pictures, free fonts for the game's image fonts and
  # the pictures, the Ogg Vorbis encoder for its music.
  librsvg2-dev fonts-lobster fonts-comic-neue fonts-open-sans libvorbis-dev
  # Real sound files no one here wrote, and the reference decoders the sound tests and
  # benchmarks compare with.
  sox sound-theme-freedesktop alsa-utils libpython3.11-testsuite libvorbisfile3
  # Profiling the pixel kernels behind the benchmarks.
  linux-perf
)

# One query for all of them: a start with everything installed stays fast.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
  awk '$NF == "installed" && $(NF-1) == "ok" { print $1 }' || true)
missing=()
for p in "${packages[@]}"; do
  if ! grep -qx -- "$p" <<<"$installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
