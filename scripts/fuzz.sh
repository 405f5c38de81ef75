#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz") and runs each one briefly, starting from the seed corpus it
# writes itself. Usage: scripts/fuzz.sh [seconds per target, default 10]. Ends with one line
# "fuzz: N passed, N failed" and exits non-zero when a target failed to build, to seed or found a fault.
set -u
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-${FUZZ_SECONDS:-10}}
jobs=${JOBS:-$(nproc)}
build="$root/build/fuzz"
mkdir -p build
if ! cmake --preset fuzz >"$root/build/fuzz.configure.log" 2>&1 ||
    ! cmake --build --preset fuzz -j "$jobs" >"$root/build/fuzz.build.log" 2>&1; then
    tail -n 40 "$root/build/fuzz.configure.log" "$root/build/fuzz.build.log" | grep -E "error|Error|==>" | head -n 40
    echo "fuzz: 0 passed, 1 failed"
    exit 1
fi
pass=0
fail=0
while read -r name; do
    [ -n "$name" ] || continue
    seeds="$build/corpus/$name/seeds"
    work="$build/corpus/$name/work"
    log="$build/corpus/$name.log"
    rm -rf "$seeds" "$work"
    mkdir -p "$seeds" "$work"
    if ! SKINUI_FUZZ_SEEDS="$seeds" "$build/fuzz/$name" >"$log" 2>&1; then
        echo "  $name: could not write its seeds"; tail -n 5 "$log"; fail=$((fail + 1)); continue
    fi
    if "$build/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -max_len=65536 \
        -artifact_prefix="$build/corpus/$name-" "$work" "$seeds" >"$log" 2>&1; then
        echo "  $name: ok, $(grep -oE 'Done [0-9]+ runs' "$log" | tail -n 1 | cut -d' ' -f2) runs in ${seconds} s"
        pass=$((pass + 1))
    else
        echo "  $name: FAILED"; grep -E "ERROR|SUMMARY|artifact" "$log" | head -n 10
        fail=$((fail + 1))
    fi
done <"$build/fuzzers.txt"
echo "fuzz: $pass passed, $fail failed"
[ "$fail" -eq 0 ]
