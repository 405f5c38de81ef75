#!/usr/bin/env bash
# After an intended change to the shipped skin (resources/skin): rewrites the pictures the tests compare
# the splash with, from the skin as it is now, and lists the tests that pin the skin in code.
#
#   scripts/refresh-goldens.sh        (BUILD_DIR=build/native by default; configured if missing)
#
# Rewritten here, by skinview from resources/skin:
#   tests/golden/splash_first.png     the first frame            (test_golden, test_golden_x11, test_skinview)
#   tests/golden/splash_step3.png     the third animation step   (the same)
#   tests/render/golden/loading.png   the background alone       (test_render: LoadingGolden)
# Running this on an unchanged skin changes nothing. Look at the new pictures (git diff shows which changed) before committing them.
#
# Pinned in code on purpose (they state what the shipped skin is; edit them with the skin):
#   tests/resources/SkinFilesTest.cpp   the layout's exact bytes, the panel's shape, the strip's frames, and
#                                       that tools/skinart reproduces the committed images
#   tests/builder/LoadingWndBuildTest.cpp, tests/controls/SplashLayoutTest.cpp
#                                       the tree the builder makes and where the layout puts each control
# The package needs no edit: every file under resources/skin is packed.
set -eu
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build/native}"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake --preset native >/dev/null
fi
cmake --build "$build" --target skinview >/dev/null
skinview="$build/tools/skinview/skinview"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Copies a new picture over a golden unless they are the same file (the PNG writer gives the same bytes
# for the same pixels).
refresh() {
    if [ -f "$2" ] && cmp -s "$1" "$2"; then
        echo "unchanged: $2"
    else
        cp "$1" "$2"
        echo "rewritten: $2"
    fi
}

# The first tick repaints the first picture (the GIF control draws before it selects the next one): the
# strip's third step comes with the fourth tick.
"$skinview" resources/skin --frames 4 --out "$work/frames" >/dev/null
refresh "$work/frames/frame-000.png" tests/golden/splash_first.png
refresh "$work/frames/frame-004.png" tests/golden/splash_step3.png

# The background as the splash draws it: the root's image alone on the layered window's surface.
mkdir -p "$work/background"
cp -r resources/skin/. "$work/background/"
size=$(sed -n 's/.*<Window[^>]*size="\([0-9]*\),\([0-9]*\)".*/\1,\2/p' resources/skin/LoadingWnd.xml | head -1)
image=$(sed -n 's/.*<VerticalLayout[^>]*bkimage="\([^"]*\)".*/\1/p' resources/skin/LoadingWnd.xml | head -1)
printf '<?xml version="1.0" encoding="utf-8"?>\n<Window size="%s" bktrans="true">\n<VerticalLayout bkimage="%s" />\n</Window>\n' \
    "$size" "$image" >"$work/background/LoadingWnd.xml"
"$skinview" "$work/background" --out "$work/bg" >/dev/null
refresh "$work/bg/frame-000.png" tests/render/golden/loading.png
