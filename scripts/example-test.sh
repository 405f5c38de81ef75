#!/usr/bin/env bash
# Builds the example programs the ways a project of its own would, runs them headless and compares their
# frames with the golden pictures of that target:
#   - hello, against the package installed from build/<target> into a fresh prefix, through
#     find_package(SkinUI) and through pkg-config (after checking that every installed header compiles on
#     its own); native only: with the engine's sources added by add_subdirectory;
#   - launcher, through find_package(SkinUI): its frame on each tab after clicks on the tabs, and a click on
#     its close button ending the program with the window's code (1).
# Usage: scripts/example-test.sh native|windows...
#        scripts/example-test.sh --refresh native|windows...   (writes the frames as the new goldens)
# Needs build/native (the picture comparison) and build/<target> configured; builds what it installs.
# Ends with "example-test: N passed, N failed" and exits non-zero when anything failed.
set -u
cd "$(dirname "$0")/.."
root=$(pwd)
refresh=0
if [ "${1:-}" = "--refresh" ]; then refresh=1; shift; fi
[ $# -gt 0 ] || { echo "usage: $0 [--refresh] native|windows..."; exit 2; }
# The frames come from one machine's fonts; a few edge pixels may be rasterised a little differently.
tolerance=8
per_mille=2
pass=0
fail=0

result() { # result <name> <ok 0|1>
    if [ "$2" -eq 0 ]; then pass=$((pass + 1)); echo "  ok    $1"; else fail=$((fail + 1)); echo "  FAIL  $1"; fi
}
# step <log> <command...>: runs the command into the log, shows the log's end when it fails.
step() {
    local log=$1
    shift
    if "$@" >"$log" 2>&1; then return 0; fi
    tail -n 25 "$log" | sed 's/^/      /'
    return 1
}
# run_example <target> <exe> <work dir> <arguments...>: runs an example program headless in its work
# folder (a program that hangs is stopped after two minutes); its exit code is the program's.
run_example() {
    local target=$1 exe=$2 work=$3
    shift 3
    if [ "$target" = windows ]; then
        (cd "$work" && timeout 120 "$root/cmake/wine-run.sh" "$root/build/windows/wineprefix" "$exe" "$@")
    else
        (cd "$work" && SKINWIN32_BACKEND=headless SKINWIN32_RUNTIME_DIR="$work/runtime" timeout 120 "$exe" "$@")
    fi
}
# frame <target> <exe> <out.png> <arguments...>: runs the example once for a frame.
frame() {
    local target=$1 exe=$2 out=$3
    shift 3
    rm -f "$out"
    run_example "$target" "$exe" "$(dirname "$out")" "$@" --frame "$(basename "$out")"
    [ -s "$out" ]
}
# check_frame <name> <target> <exe> <work dir> <golden> [arguments...]
check_frame() {
    local name=$1 target=$2 exe=$3 work=$4 golden=$5 ok=1
    shift 5
    local out=$work/frame.png
    if step "$work/run.log" frame "$target" "$exe" "$out" "$@"; then
        if [ $refresh -eq 1 ]; then
            cp "$out" "$golden" && echo "  wrote $golden" && ok=0
        elif step "$work/compare.log" "$root/build/native/tests/examples/framecompare" "$out" "$golden" \
            $tolerance $per_mille; then
            ok=0
        fi
        sed 's/^/      /' "$work/compare.log" 2>/dev/null
    fi
    result "$name" $ok
}

# headers_compile <prefix> <compiler>: each installed engine header alone, with pkg-config's flags.
headers_compile() {
    local prefix=$1 cxx=$2 flags header bad=0
    flags=$(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags skinui) || return 1
    while read -r header; do
        # shellcheck disable=SC2086 # the flags are words
        if ! echo "#include \"$header\"" | $cxx -std=c++20 -fsyntax-only -x c++ - $flags; then
            echo "does not compile on its own: $header"
            bad=1
        fi
    done < <(cd "$prefix/include/skinui" && find engine -name '*.h' | sort)
    return $bad
}

run_target() {
    local target=$1 tree=$root/build/$1 work=$root/build/example-$1
    local prefix=$work/prefix exe_name=hello toolchain=() libraries="skinui skinwin32_winmain"
    local hello_golden=$root/examples/hello/golden/hello-$target.png
    echo "=== example ($target) ==="
    rm -rf "$work"
    mkdir -p "$work"
    if [ "$target" = windows ]; then
        exe_name=hello.exe
        libraries=skinui # the Win32 layer and the entry are the system's there
        toolchain=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" -DSkinUI_DIR="$prefix/lib/cmake/SkinUI")
    else
        toolchain=(-DCMAKE_PREFIX_PATH="$prefix")
    fi

    # The installed package, used through find_package.
    local ok=1
    if step "$work/install.log" bash -c "cmake --build '$tree' --target $libraries \
            && cmake --install '$tree' --prefix '$prefix'"; then
        ok=0
    fi
    result "$target: cmake --install" $ok
    # Every installed header compiles on its own with the flags the installed pkg-config file gives.
    local cxx=c++
    [ "$target" = windows ] && cxx=x86_64-w64-mingw32-g++-posix
    ok=1
    if [ -d "$prefix/include/skinui/engine" ] && step "$work/headers.log" headers_compile "$prefix" $cxx; then
        ok=0
    fi
    result "$target: every installed header compiles on its own" $ok
    ok=1
    if [ -d "$prefix" ] && step "$work/configure.log" cmake -S examples/hello -B "$work/installed" -G Ninja \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo "${toolchain[@]}" &&
        step "$work/build.log" cmake --build "$work/installed"; then
        ok=0
    fi
    result "$target: example builds against the installed package" $ok
    if [ $ok -eq 0 ]; then
        check_frame "$target: example frame against the installed package" "$target" \
            "$work/installed/$exe_name" "$work/installed" "$hello_golden"
    else
        result "$target: example frame against the installed package" 1
    fi

    # The installed package, used through pkg-config.
    local pc_flags=(-O1)
    [ "$target" = windows ] && pc_flags=(-O1 -static -mwindows)
    mkdir -p "$work/pkg-config"
    ok=1
    if step "$work/pkg-config/build.log" bash -c "$cxx -std=c++20 ${pc_flags[*]} -o '$work/pkg-config/$exe_name' \
            -Iexamples/common examples/hello/*.cpp examples/common/*.cpp \$(PKG_CONFIG_PATH='$prefix/lib/pkgconfig' pkg-config --cflags --libs skinui-winmain)"
    then
        cp -r examples/hello/skin "$work/pkg-config/skin"
        ok=0
    fi
    result "$target: example builds with pkg-config" $ok
    if [ $ok -eq 0 ]; then
        check_frame "$target: example frame with pkg-config" "$target" "$work/pkg-config/$exe_name" \
            "$work/pkg-config" "$hello_golden"
    else
        result "$target: example frame with pkg-config" 1
    fi
    run_launcher "$target" "$prefix" "$work" "${toolchain[@]}"
    [ "$target" = native ] || return 0

    # The engine's sources inside the consumer's build.
    ok=1
    if step "$work/subdir-configure.log" cmake -S examples/hello -B "$work/subdir" -G Ninja \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKINUI_SOURCE_DIR="$root" &&
        step "$work/subdir-build.log" cmake --build "$work/subdir" -j "${JOBS:-$(nproc)}"; then
        ok=0
    fi
    result "$target: example builds with the engine's sources (add_subdirectory)" $ok
    if [ $ok -eq 0 ]; then
        check_frame "$target: example frame with add_subdirectory" "$target" "$work/subdir/hello" "$work/subdir" \
            "$hello_golden"
    else
        result "$target: example frame with add_subdirectory" 1
    fi
}

# run_launcher <target> <prefix> <work> <toolchain arguments...>: the launcher example against the
# installed package: its frame on each of its tabs, and its close button.
run_launcher() {
    local target=$1 prefix=$2 work=$3/launcher exe_name=launcher ok=1
    shift 3
    [ "$target" = windows ] && exe_name=launcher.exe
    if [ -d "$prefix" ] && step "$work-configure.log" cmake -S examples/launcher -B "$work" -G Ninja \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" && step "$work-build.log" cmake --build "$work"; then
        ok=0
    fi
    result "$target: launcher builds against the installed package" $ok
    local tab golden_dir=$root/examples/launcher/golden
    for tab in news servers settings; do
        if [ $ok -ne 0 ]; then
            result "$target: launcher frame on the $tab tab" 1
            continue
        fi
        check_frame "$target: launcher frame on the $tab tab" "$target" "$work/$exe_name" "$work" \
            "$golden_dir/launcher-$tab-$target.png" --click "tab_$tab"
    done
    local code=1
    if [ $ok -eq 0 ]; then
        run_example "$target" "$work/$exe_name" "$work" --click closebtn >"$work-close.log" 2>&1
        code=$?
    fi
    [ "$code" -eq 1 ]
    result "$target: a click on the launcher's close button ends it with code 1 (got $code)" $?
}

for target in "$@"; do
    case "$target" in
        native | windows) run_target "$target" ;;
        *) echo "unknown target: $target"; fail=$((fail + 1)) ;;
    esac
done
echo "example-test: $pass passed, $fail failed"
[ $fail -eq 0 ]
