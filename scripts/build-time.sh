#!/usr/bin/env bash
# Measures the build and test cycle on two cores (taskset -c 0,1):
#   cold    a fresh build folder with an empty compiler cache
#   warm    a fresh clone in another folder, same cache (as CI makes one)
#   header  the rebuild after touching one header of src/util
#   tests   the whole test suite (ctest -j2)
# The cache lives in a temporary folder of its own, so the figures do not
# depend on what earlier builds left in the user's cache. Without ccache the
# warm figure is a second cold build.
#
#   scripts/build-time.sh [cores]      (default "0,1")
#   TIDESCOPE_UNITY_BUILD=ON scripts/build-time.sh     (CI's unity build)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cores=${1:-0,1}
jobs=$(( $(echo "$cores" | tr ',' '\n' | wc -l) ))
case "$cores" in *-*) jobs=2 ;; esac

work=$(mktemp -d /tmp/tidescope-buildtime.XXXXXX)
trap 'rm -rf "$work"' EXIT
export CCACHE_DIR="$work/ccache"
mkdir -p "$CCACHE_DIR"

pin() { taskset -c "$cores" "$@"; }
seconds() { local t0=$(date +%s.%N); "$@" >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }; awk -v a="$(date +%s.%N)" -v b="$t0" 'BEGIN{printf "%.1f", a-b}'; }

# TIDESCOPE_UNITY_BUILD=ON in the environment measures CI's unity build.
unity=OFF
case "${TIDESCOPE_UNITY_BUILD:-}" in ON | on | 1) unity=ON ;; esac
configure() { # source build
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTIDESCOPE_SANITIZE=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTIDESCOPE_UNITY_BUILD="$unity" >/dev/null
}

lines=$(cd "$here" && git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' | xargs cat | wc -l)

# Cold: a clone of the checkout's committed state in a fresh folder.
git clone -q "$here" "$work/a"
configure "$work/a" "$work/a/build"
cold=$(seconds pin cmake --build "$work/a/build" -j "$jobs")

# Warm: another clone elsewhere on the same cache (statistics of this build
# only).
if command -v ccache >/dev/null; then ccache -z >/dev/null; fi
git clone -q "$here" "$work/b"
configure "$work/b" "$work/b/build"
warm=$(seconds pin cmake --build "$work/b/build" -j "$jobs")

# One header of src/util touched in the warm clone.
header=$(cd "$work/b" && ls src/util/*.h | grep -m1 textutils.h || ls src/util/*.h | head -1)
touch "$work/b/$header"
rebuild=$(seconds pin cmake --build "$work/b/build" -j "$jobs")

tests=$(seconds pin ctest --test-dir "$work/b/build" -j "$jobs" --output-on-failure)
ntests=$(ctest --test-dir "$work/b/build" -N | sed -n 's/^Total Tests: //p')

per=$(awk -v c="$cold" -v l="$lines" 'BEGIN{printf "%.2f", c*1000/l}')
printf 'source lines          %d\n' "$lines"
printf 'cold build            %.1f s  (%s s per 1,000 lines)\n' "$cold" "$per"
printf 'warm clone build      %.1f s\n' "$warm"
printf 'rebuild after %s  %.1f s\n' "$header" "$rebuild"
printf 'tests (%s)          %.1f s\n' "$ntests" "$tests"
if command -v ccache >/dev/null; then echo "compiler cache after the warm build and the rebuild:"; ccache -s | sed -n '/Hits\|Misses/p'; fi
