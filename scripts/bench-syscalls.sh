#!/usr/bin/env bash
# System calls per station of writing (write-through off and on) and reading
# a collection, per format, counted by `strace -c -f` on the release build's
# tidescope_syscall_probe. Each figure is the difference between a run with
# the given number of stations and one with none, divided by the number, so
# that opening, creating and closing do not count; the commonest calls of
# that difference follow.
#
#   scripts/bench-syscalls.sh [stations] [formats...]   (default 10000 CF6 CF5 Generic)
#
# Builds build-release (Release, no sanitizers, no tests) when its probe is
# missing; TIDESCOPE_BUILD_RELEASE names another build folder.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TIDESCOPE_BUILD_RELEASE:-$here/build-release}
stations=${1:-10000}
shift || true
formats=("$@")
[ ${#formats[@]} -gt 0 ] || formats=(CF6 CF5 Generic)
case "$stations" in '' | *[!0-9]*) echo "stations must be a number" >&2; exit 2 ;; esac
[ "$stations" -gt 0 ] || { echo "stations must be above 0" >&2; exit 2; }

command -v strace >/dev/null || { echo "strace is not installed (apt-get install -y strace)" >&2; exit 1; }
probe=$build/bench/tidescope_syscall_probe
if [ ! -x "$probe" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTIDESCOPE_TESTS=OFF >/dev/null
  ninja -C "$build" -j3 tidescope_syscall_probe >/dev/null
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tidescope-syscalls.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Runs the probe under strace; the counts go to the named file as
# "syscall calls" lines, the total as "total <calls>".
count() {
  local out=$1
  shift
  strace -f -c -U name,calls -o "$out.raw" "$probe" "$@" >/dev/null
  awk 'NF == 2 && $2 ~ /^[0-9]+$/ { print $1, $2 }' "$out.raw" >"$out"
}

# Prints calls per station between the counts of n stations and of none,
# with the six commonest calls of the difference.
per_station() {
  local label=$1 none=$2 some=$3
  awk -v n="$stations" -v label="$label" '
    FNR == NR { base[$1] = $2; next }
    { diff[$1] = $2 - base[$1] }
    END {
      line = sprintf("%-34s %8.2f calls/station", label, diff["total"] / n)
      k = 0
      for (name in diff) if (name != "total") order[++k] = name
      for (i = 1; i <= k; ++i)
        for (j = i + 1; j <= k; ++j)
          if (diff[order[j]] > diff[order[i]]) { t = order[i]; order[i] = order[j]; order[j] = t }
      for (i = 1; i <= k && i <= 6; ++i)
        if (diff[order[i]] > 0) line = line sprintf("  %s %.2f", order[i], diff[order[i]] / n)
      print line
    }' "$none" "$some"
}

echo "System calls per station ($stations stations of 50 samples of 10 variables)"
for format in "${formats[@]}"; do
  for through in off on; do
    count "$work/w0" write "$format" "$through" 0 "$work/c0"
    count "$work/wn" write "$format" "$through" "$stations" "$work/cn"
    per_station "$format write, write-through $through" "$work/w0" "$work/wn"
  done
  # The first open after writing may build the inventory cache; the counted
  # reads use it as the program's later reads do.
  "$probe" read "$format" 0 "$work/cn" >/dev/null
  count "$work/r0" read "$format" 0 "$work/cn"
  count "$work/rn" read "$format" "$stations" "$work/cn"
  per_station "$format read" "$work/r0" "$work/rn"
  rm -rf "$work/c0" "$work/cn"
done
