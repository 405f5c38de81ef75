#!/usr/bin/env bash
# xvfb-run.sh <program> [arguments...]: runs a test program on an X server of its own (a private Xvfb,
# whatever DISPLAY says), so that a suite on the X11 display neither needs nor disturbs the user's screen.
# Exits with the program's code.
set -u
work=$(mktemp -d)
xvfb_pid=
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$work/display" >/dev/null 2>&1 </dev/null &
xvfb_pid=$!
# Xvfb writes its display number once it accepts clients; waiting on that, with a bound of 10 s.
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "xvfb-run.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
"$@"
