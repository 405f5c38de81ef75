#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing. Safe to run again.
#   scripts/setup.sh native   what building and running the splash natively needs (scripts/run.sh)
#   scripts/setup.sh [all]    that plus what the tests need: GoogleTest, Google Benchmark, the mingw-w64
#                             cross tool chain, Wine and Xvfb, clang for the fuzz targets (scripts/test.sh)
# It says what it installs and how much will be downloaded, and counts the packages as they are set up.
set -eu
native=(
    build-essential cmake ninja-build pkg-config git
    zlib1g-dev libdeflate-dev libstb-dev libfreetype-dev libfontconfig-dev fontconfig libx11-dev libxext-dev fonts-wqy-microhei
)
tests=(
    googletest libbenchmark-dev libxtst-dev libpng-dev
    g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64 libz-mingw-w64-dev
    wine wine64 xvfb xauth
    clang libclang-rt-14-dev
)
case "${1:-all}" in
    native) set_name=native; packages=("${native[@]}") ;;
    all) set_name="native and test"; packages=("${native[@]}" "${tests[@]}") ;;
    *) echo "usage: $0 [native|all]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    echo "setup: all ${#packages[@]} $set_name packages present"
    exit 0
fi
SUDO=
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
echo "setup: ${#missing[@]} of the ${#packages[@]} $set_name packages are missing: ${missing[*]}"
echo "setup: reading the package lists (apt-get update)"
$SUDO apt-get update -qq
# apt's own summary of what this pulls in, without installing anything yet.
plan=$(LC_ALL=C $SUDO apt-get install --assume-no --no-install-recommends "${missing[@]}" 2>/dev/null || true)
total=$(sed -n 's/.* \([0-9][0-9]*\) newly installed.*/\1/p' <<<"$plan")
sed -n -e 's/^Need to get \(.*\) of archives\.$/setup: to download: \1/p' \
    -e 's/^After this operation, \(.*\) of additional disk space will be used\.$/setup: disk space: \1/p' <<<"$plan"
echo "setup: installing ${total:-?} packages with their dependencies"
# One line per package as it is downloaded and set up (on a terminal: one line that counts).
tty=0
[ -t 1 ] && tty=1
set +e
LC_ALL=C $SUDO apt-get install -y --no-install-recommends -o Dpkg::Use-Pty=0 "${missing[@]}" 2>&1 |
    awk -v total="${total:-?}" -v tty=$tty '
        function show(s) { if (tty) printf "\r\033[K%s", s; else print s; fflush() }
        /^Get:[0-9]+ / { got++; show(sprintf("setup: downloading %d/%s  %s", got, total, $5)) ; next }
        /^Setting up / { done++; show(sprintf("setup: set up %d/%s  %s", done, total, $3)); next }
        /^(E|W): / { if (tty) printf "\n"; print; fflush() }
        END { if (tty) printf "\n" }'
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
    echo "setup: apt-get install failed (exit $status)"
    exit "$status"
fi
echo "setup: done"
