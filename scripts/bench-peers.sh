#!/usr/bin/env bash
# Whole-process comparison of the splash with the same splash written with Qt 5, GTK 3 and a bare Xlib
# floor (../shared/peers): time to first frame, peak memory, and CPU over 26 animation frames, all in one
# run on one X server (an Xvfb the peers' script starts when DISPLAY does not answer).
#
#   scripts/bench-peers.sh [-n RUNS] [-a ANIM_RUNS]
#
# Installs the peers' build dependencies when missing, builds the peers into build/peers and our native
# build, then prints the peers' tables with a row for ours.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
peers=$(cd "$root/../shared/peers" && pwd)

packages=(qtbase5-dev libqt5x11extras5-dev libgtk-3-dev x11-utils hyperfine time xvfb fonts-wqy-microhei)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=
    if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
bash scripts/setup.sh

cmake -S "$peers" -B build/peers -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/peers -j2 >/dev/null
cmake --preset native >/dev/null
cmake --build --preset native --target LoadingSplash >/dev/null

ours=$root/build/native/app/LoadingSplash
b=$root/build/peers
a=$peers/assets
exec "$peers/run-bench.sh" --no-defaults "$@" \
    "ours=SKINWIN32_BACKEND=x11 $ours" \
    "qt=$b/splash-qt $a" "gtk=$b/splash-gtk $a" \
    "qt-nogl=QT_XCB_GL_INTEGRATION=none $b/splash-qt $a" "gtk-nogl=GDK_GL=disable $b/splash-gtk $a" \
    "@xfloor=$b/xfloor"
