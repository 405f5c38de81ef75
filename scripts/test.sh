#!/usr/bin/env bash
# Sets up, builds both targets and runs every test: native, native with sanitizers, short fuzz runs,
# Windows under Wine, and on each target the example program built against the installed package.
# Ends with one line "N passed, N failed" (GoogleTest cases, plus whole-process tests) and exits non-zero
# when anything failed.
set -u
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${JOBS:-$(nproc)}
bash scripts/setup.sh all || { echo "setup failed"; echo "0 passed, 1 failed"; exit 1; }

total_pass=0
total_fail=0
summary=()

# Sums one build's results from the GoogleTest reports; a suite without a report counts as failed.
count_results() {
    local build=$1 junit=$2 pass=0 fail=0 name status report t f e
    while IFS=$'\t' read -r name status; do
        report="$build/test-reports/$name.xml"
        if [ -f "$report" ]; then
            read -r t f e < <(awk 'match($0,/<testsuites [^>]*>/){s=substr($0,RSTART,RLENGTH);
                  match(s,/ tests="[0-9]+"/);t=substr(s,RSTART+8,RLENGTH-9);
                  match(s,/ failures="[0-9]+"/);f=substr(s,RSTART+11,RLENGTH-12);
                  match(s,/ errors="[0-9]+"/);e=substr(s,RSTART+9,RLENGTH-10); print t, f, e; exit}' "$report")
            t=${t:-0}; f=${f:-0}; e=${e:-0}
            pass=$((pass + t - f - e)); fail=$((fail + f + e))
            if [ "$status" != "run" ] && [ $((f + e)) -eq 0 ]; then fail=$((fail + 1)); fi
        else
            # Every suite is a GoogleTest program that writes its report when it finishes: without one it
            # died on the way, whatever its exit status said (Wine can report 0 for a crashed program).
            echo "  $name: no test report (the suite did not finish)" >&2
            fail=$((fail + 1))
        fi
    done < <(awk 'match($0,/<testcase name="[^"]*"/){n=substr($0,RSTART+16,RLENGTH-17);
                  st="run"; if (match($0,/status="[a-z]*"/)) st=substr($0,RSTART+8,RLENGTH-9);
                  print n "\t" st}' "$junit")
    echo "$pass $fail"
}

run_target() {
    local preset=$1 label=$2 build="$root/build/$1" p f
    echo "=== $label: configure and build ==="
    if ! cmake --preset "$preset" >"$root/build/$preset.configure.log" 2>&1; then
        tail -n 40 "$root/build/$preset.configure.log"
        summary+=("$label: configure FAILED"); total_fail=$((total_fail + 1)); return
    fi
    if ! cmake --build --preset "$preset" -j "$jobs" >"$root/build/$preset.build.log" 2>&1; then
        grep -E "error|Error" "$root/build/$preset.build.log" | head -n 40
        summary+=("$label: build FAILED"); total_fail=$((total_fail + 1)); return
    fi
    echo "=== $label: test ==="
    rm -rf "$build/test-reports"
    mkdir -p "$build/test-reports"
    ctest --test-dir "$build" -j "$jobs" --output-on-failure --output-junit "$build/ctest-junit.xml" \
        | tail -n 30
    read -r p f < <(count_results "$build" "$build/ctest-junit.xml")
    total_pass=$((total_pass + p)); total_fail=$((total_fail + f))
    summary+=("$label: $p passed, $f failed")
}

# The example program against the package installed from a target's build tree (scripts/example-test.sh),
# each check counted as one result.
run_examples() {
    local target=$1 p f
    echo "=== examples ($target): install the package, build the example against it, compare its frame ==="
    bash scripts/example-test.sh "$target" | tee "build/example-$target.summary.log" | tail -n 20
    read -r p f < <(awk '/^example-test: [0-9]+ passed, [0-9]+ failed/{print $2, $4}' \
        "build/example-$target.summary.log")
    p=${p:-0}; f=${f:-1}
    total_pass=$((total_pass + p)); total_fail=$((total_fail + f))
    summary+=("examples ($target): $p passed, $f failed")
}

mkdir -p build
run_target native "native"
run_examples native
run_target native-asan "native (ASan+UBSan)"

# Short fuzz runs of every libFuzzer target (clang), each counted as one result.
echo "=== fuzz: build and run ==="
bash scripts/fuzz.sh "${FUZZ_SECONDS:-10}" | tee build/fuzz.summary.log | tail -n 20
read -r p f < <(awk '/^fuzz: [0-9]+ passed, [0-9]+ failed/{print $2, $4}' build/fuzz.summary.log)
p=${p:-0}; f=${f:-1}
total_pass=$((total_pass + p)); total_fail=$((total_fail + f))
summary+=("fuzz: $p passed, $f failed")

# The Windows tests share one display and one Wine prefix for the whole run.
xvfb_pid=
if [ -z "${DISPLAY:-}" ]; then
    Xvfb -displayfd 5 -screen 0 1920x1080x24 -nolisten tcp 5>build/xvfb.display >/dev/null 2>&1 </dev/null &
    xvfb_pid=$!
    for _ in $(seq 200); do [ -s build/xvfb.display ] && break; sleep 0.05; done
    export DISPLAY=":$(head -n1 build/xvfb.display)"
fi
run_target windows "windows (Wine)"
run_examples windows
if [ -d build/windows ]; then
    bad=0
    for exe in $(find build/windows build/example-windows -name '*.exe' -not -path '*/_googletest/*' \
                     -not -path '*/wineprefix/*' 2>/dev/null); do
        while read -r dll; do
            case "${dll,,}" in
                kernel32.dll|user32.dll|gdi32.dll|gdiplus.dll|msimg32.dll|comctl32.dll|ole32.dll|oleaut32.dll|\
                advapi32.dll|shell32.dll|msvcrt.dll|ws2_32.dll|shlwapi.dll|version.dll|api-ms-win-*|ucrtbase.dll) ;;
                *) echo "non-system DLL import: $exe -> $dll"; bad=1 ;;
            esac
        done < <(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/{print $3}')
    done
    if [ $bad -eq 0 ]; then total_pass=$((total_pass + 1)); summary+=("windows imports: system DLLs only");
    else total_fail=$((total_fail + 1)); summary+=("windows imports: FAILED"); fi
fi
if [ -n "$xvfb_pid" ]; then
    WINEPREFIX="$root/build/windows/wineprefix" wineserver -k >/dev/null 2>&1
    kill "$xvfb_pid" 2>/dev/null
fi

echo
echo "=== summary ==="
for line in "${summary[@]}"; do echo "  $line"; done
echo "$total_pass passed, $total_fail failed"
[ "$total_fail" -eq 0 ]
