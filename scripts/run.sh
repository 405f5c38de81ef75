#!/usr/bin/env bash
# Sets up, builds the native target and runs the splash with the tick sender posting its six ticks.
set -eu
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset native >build-native-configure.log 2>&1 || { cat build-native-configure.log; exit 1; }
rm -f build-native-configure.log
cmake --build --preset native --target LoadingSplash ticksender
echo "=== running the splash; the tick sender posts 6 ticks, ${TICK_INTERVAL_MS:-1000} ms apart ==="
set +e
build/native/tools/ticksender/ticksender --interval "${TICK_INTERVAL_MS:-1000}" --launch build/native/app/LoadingSplash
code=$?
set -e
echo "=== splash finished with exit code $code ==="
exit $code
