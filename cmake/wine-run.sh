#!/usr/bin/env bash
# Runs a Windows executable under Wine for the cross build's tests: wine-run.sh <prefix> <exe> [args...]
# The prefix is made once per build tree and reused. Wine's background processes never get our stdio
# (they would keep the test runner's pipe open): the program's output goes to a file that is copied out.
# Without DISPLAY, a private Xvfb is started for this run and stopped afterwards.
set -u
prefix=$1
shift
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
. "$(dirname "$0")/wine-prefix.sh"
mkdir -p "$(dirname "$prefix")"
log="$prefix.log"
work=$(mktemp -d)
xvfb_pid=
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        wineserver -k >>"$log" 2>&1 </dev/null
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
    Xvfb -displayfd 5 -screen 0 1920x1080x24 -nolisten tcp 5>"$work/display" >/dev/null 2>&1 </dev/null &
    xvfb_pid=$!
    for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
    export DISPLAY=":$(head -n1 "$work/display")"
fi

# One prefix per build tree, made the way scripts/run-windows.sh makes its own.
wine_prefix_ready "$prefix" "$log"
# A lingering server keeps the next test's start fast.
wineserver -p 60 >>"$log" 2>&1 </dev/null

wine "$@" >"$work/out" 2>&1 </dev/null
rc=$?
cat "$work/out"
exit $rc
