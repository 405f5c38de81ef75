#!/usr/bin/env bash
# Sets up (the native packages only), builds the native target and runs the splash with the tick sender
# posting its six ticks.
# With DISPLAY set the splash shows on the X display. Without one it runs on the headless display, which
# writes every frame the splash presents as a PNG into build/native/splash-frames (FRAMES_DIR changes
# that); the script says where they are when the splash has finished.
set -eu
cd "$(dirname "$0")/.."
# Only what the splash needs: the test suites' packages (Wine, mingw-w64, clang, ...) come with
# scripts/test.sh, which also turns the tests back on in this build tree.
bash scripts/setup.sh native
echo "=== configure (build/native) ==="
cmake --preset native -DSKINUI_TESTS=OFF -DSKINUI_BENCH=OFF
echo "=== build the splash and the tick sender ==="
cmake --build --preset native --target LoadingSplash ticksender

frames="${FRAMES_DIR:-$PWD/build/native/splash-frames}"
mkdir -p "$frames"
rm -f "$frames"/present-*.png
# The headless display writes its frames here; the X display ignores the setting.
export SKINWIN32_PRESENT_DIR="$frames"
if [ -z "${DISPLAY:-}" ]; then
    export SKINWIN32_BACKEND=headless
    echo "=== no DISPLAY: the splash runs on the headless display; its frames go to $frames ==="
fi
echo "=== running the splash; the tick sender posts 6 ticks, ${TICK_INTERVAL_MS:-1000} ms apart ==="
set +e
build/native/tools/ticksender/ticksender --interval "${TICK_INTERVAL_MS:-1000}" --launch build/native/app/LoadingSplash
code=$?
set -e
echo "=== splash finished with exit code $code ==="
count=$(find "$frames" -maxdepth 1 -name 'present-*.png' | wc -l)
if [ "$count" -gt 0 ]; then
    echo "=== $count frames the splash presented, as PNG files, in order: $frames ==="
    echo "    first: $(find "$frames" -maxdepth 1 -name 'present-*.png' | sort | head -1)"
fi
exit $code
