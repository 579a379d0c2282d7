#!/usr/bin/env bash
# Writes the same collections with two builds of the program and compares
# them byte for byte, after blanking what differs from run to run: the
# collection log's time stamps and the creation and modification dates of
# the descriptors. For changes that must not change what is stored.
#
#   scripts/compare-outputs.sh <old build folder> <new build folder> [<work folder>]
#   scripts/compare-outputs.sh --folders <old output> <new output> [<work folder>]
#
# Each build imports the sample casts (the spreadsheet importer of
# scripts/run-sample.sh) and, in one batch run, the real exchange files of
# tests/data/import through `import_data`; the work folder keeps both
# outputs (default: a new temporary folder). Exit 0 when every file is the
# same, 1 with the differing files listed otherwise. With --folders the two
# folders were written already (for example the collections that
# `TIDESCOPE_BENCH_KEEP=1 tidescope_bench --benchmark_filter='^(Write|Rewrite)/'`
# keeps) and are only compared.
set -euo pipefail

folders=0
if [ "${1:-}" = "--folders" ]; then
  folders=1
  shift
fi

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
old=$(cd "$1" && pwd)
new=$(cd "$2" && pwd)
work=${3:-$(mktemp -d)}
mkdir -p "$work"
# QT_HASH_SEED fixes the order in which Qt writes XML attributes.
export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 LC_ALL=C.UTF-8 TZ=UTC QT_HASH_SEED=0

if [ "$folders" = 0 ]; then
fixtures="$work/fixtures"
mkdir -p "$fixtures"
for cdl in argo/core31 argo/cora argotraj/argo_traj_core gtspp/gtspp_depth gosud/gosud_track; do
  ncgen -o "$fixtures/$(basename "$cdl").nc" "$here/tests/data/import/$cdl.cdl"
done

write_outputs() {
  local build=$1 out=$2
  rm -rf "$out"
  mkdir -p "$out/home" "$out/data"
  "$build/src/app/hux_import_sample" "$here/data/samples/wod_1934_osd.txt" "$out/data/sample" >/dev/null
  local cmd="$out/run.cmd"
  : > "$cmd"
  add() { # <collection type> <import keyword> <file>
    local name
    name=$(basename "$3")
    name=${name%%.*}_$2
    printf 'create_collection %s, %s\nopen_collection %s\nimport_data %s, %s\n' \
      "$out/data/$name.hux" "$1" "$out/data/$name.hux" "$3" "$2" >> "$cmd"
  }
  add MEDATLASPROFILES MEDATLAS "$here/tests/data/import/medatlas/profiles.med"
  add MEDATLASTIMESERIES MEDATLASTIMESERIES "$here/tests/data/import/medatlas/timeseries.med"
  add ARGOPROFILES ARGOPROFILES "$fixtures/core31.nc"
  add ARGOPROFILES CORA "$fixtures/cora.nc"
  add ARGOTRAJECTORIES ARGOTRAJECTORIES "$fixtures/argo_traj_core.nc"
  add ARGOTRAJECTORIES GOSUD "$fixtures/gosud_track.nc"
  add GTSPP GTSPP "$fixtures/gtspp_depth.nc"
  add WORLDOCEANDATABASE WORLDOCEANDATABASE "$here/tests/data/import/wod/classic.dat"
  HOME="$out/home" XDG_CONFIG_HOME="$out/home/.config" \
    "$build/src/app/hux" -x "$cmd" -q > "$out/run.log" 2>&1 || {
      echo "compare-outputs.sh: the batch run of $build failed (see $out/run.log)" >&2
      return 1
    }
}

fi

# The bytes that differ from run to run, blanked in a copy: time stamps in
# every file (text or binary: the collection log, the history pool, the
# import logs, the descriptors) and in file names (the import logs).
blank_dates() {
  local from=$1 to=$2
  rm -rf "$to"
  cp -r "$from" "$to"
  local stamp='[0-9]{4}-[0-9]{2}-[0-9]{2}[T ][0-9]{2}[:-][0-9]{2}[:-][0-9]{2}(\.[0-9]+)?'
  find "$to" -type f -print0 | LC_ALL=C xargs -0 -r sed -i -E -e "s/$stamp/<date>/g"
  find "$to" -depth -name '*[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]T*' | while IFS= read -r f; do
    mv "$f" "$(dirname "$f")/$(basename "$f" | sed -E "s/$stamp/date/")"
  done
}

if [ "$folders" = 1 ]; then
  blank_dates "$old" "$work/old.blanked"
  blank_dates "$new" "$work/new.blanked"
else
  write_outputs "$old" "$work/out" && rm -rf "$work/old" && mv "$work/out" "$work/old"
  write_outputs "$new" "$work/out" && rm -rf "$work/new" && mv "$work/out" "$work/new"
  blank_dates "$work/old/data" "$work/old.blanked"
  blank_dates "$work/new/data" "$work/new.blanked"
fi

status=0
files=0
while IFS= read -r -d '' f; do
  rel=${f#"$work/old.blanked/"}
  files=$((files + 1))
  if [ ! -f "$work/new.blanked/$rel" ]; then
    echo "only in the old output: $rel"; status=1
  elif ! cmp -s "$f" "$work/new.blanked/$rel"; then
    echo "differs: $rel"; status=1
  fi
done < <(find "$work/old.blanked" -type f -print0)
while IFS= read -r -d '' f; do
  rel=${f#"$work/new.blanked/"}
  [ -f "$work/old.blanked/$rel" ] || { echo "only in the new output: $rel"; status=1; }
done < <(find "$work/new.blanked" -type f -print0)
echo "$files files compared in $work"
exit $status
