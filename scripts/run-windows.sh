#!/usr/bin/env bash
# Builds the Windows executables (mingw-w64) and runs the splash under Wine with the tick sender posting its
# six ticks, as scripts/run.sh does natively. The Wine prefix is build/windows/wineprefix-run, made the way
# the tests make theirs (cmake/wine-prefix.sh: a fresh prefix whose caption face "Microsoft YaHei" is
# replaced by WenQuanYi Micro Hei), so that the caption shows in the face the tests see. With DISPLAY set
# the splash shows there; without it, on a private Xvfb that nobody sees, which is said first.
# Exits with the splash's exit code (or the tick sender's own, see its --help).
set -eu
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/setup.sh
echo "=== configuring and building the Windows executables (build/windows) ==="
cmake --preset windows >build-windows-configure.log 2>&1 || { cat build-windows-configure.log; exit 1; }
rm -f build-windows-configure.log
cmake --build --preset windows --target LoadingSplash ticksender

xvfb_pid=
work=$(mktemp -d)
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        wineserver -k >/dev/null 2>&1 </dev/null
        kill "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
    echo "=== no DISPLAY: the splash runs on a private Xvfb, where nobody sees it ==="
    Xvfb -displayfd 5 -screen 0 1920x1080x24 -nolisten tcp 5>"$work/display" >/dev/null 2>&1 </dev/null &
    xvfb_pid=$!
    for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
    export DISPLAY=":$(head -n1 "$work/display")"
fi

prefix="$root/build/windows/wineprefix-run"
. cmake/wine-prefix.sh
echo "=== Wine prefix $prefix (made once; its log is $prefix.log) ==="
wine_prefix_ready "$prefix" "$prefix.log"

splash="Z:$(echo "$root/build/windows/app/LoadingSplash.exe" | tr / '\\')"
echo "=== running the splash; the tick sender posts 6 ticks, ${TICK_INTERVAL_MS:-1000} ms apart ==="
set +e
wine build/windows/tools/ticksender/ticksender.exe --interval "${TICK_INTERVAL_MS:-1000}" --launch "$splash"
code=$?
set -e
echo "=== splash finished with exit code $code ==="
exit $code
