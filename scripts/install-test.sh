#!/usr/bin/env bash
# Installs a build into a fresh prefix and checks that the installation
# works on its own, away from the source and build trees:
#
#   - `cmake --install <build> --prefix <fresh folder>`;
#   - the installation holds the program, its program folder and support
#     data (palettes, PostScript prolog, TEOS-10 atlas, coastline package,
#     import tables, sample data);
#   - the prefix is moved to another folder, and from a third folder the
#     installed hux_import_sample makes the sample collection of the
#     installed sample casts and `<prefix>/bin/hux -x map.cmd -q` opens it
#     and exports its map as a PNG, without a word about missing parts;
#   - no program of the installation carries a sanitizer runtime.
#
#   scripts/install-test.sh [build folder]     (default build-release)
#
# Runs without a display (QT_QPA_PLATFORM=offscreen) in a home folder of its
# own; everything it makes is removed at the end.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-build-release}
case "$build" in /*) ;; *) build="$here/$build" ;; esac

fail() {
  echo "install-test.sh: $*" >&2
  exit 1
}

[ -f "$build/CMakeCache.txt" ] || fail "$build is not a configured build folder"
for tool in hux hux_import_sample; do
  [ -x "$build/src/app/$tool" ] || fail "$build/src/app/$tool is not built"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tidescope-install.XXXXXX")
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/first" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "cmake --install $build failed"; }
# The installation must not depend on where it was installed.
mv "$work/first" "$work/prefix"
prefix="$work/prefix"
share="$prefix/share/tidescope"

for path in bin/hux bin/hux_import_sample lib/libplotwerk.so \
  share/tidescope/bin_l64/hux share/tidescope/bin_l64/swatchpad \
  share/tidescope/bin_l64/Inkplot4.ps share/tidescope/bin_l64/windrose.png \
  share/tidescope/include/teos10/gsw_data_v3_0.bin share/tidescope/include/palettes/Hux.pal \
  share/tidescope/include/import share/tidescope/import/whp_import_settings.xml \
  share/tidescope/coast/Terrafine/Terrafine.settings share/tidescope/samples/wod_1934_osd.txt; do
  [ -e "$prefix/$path" ] || fail "the installation has no $path"
done
[ -x "$share/bin_l64/hux" ] || fail "$share/bin_l64/hux does not lead to the program"

# No sanitizer runtime, linked dynamically (GCC) or statically (Clang).
for program in "$prefix/bin/hux" "$prefix/bin/hux_import_sample" "$share/bin_l64/swatchpad"; do
  file -L "$program"
  if readelf -d "$program" | grep -Eq 'NEEDED.*lib(a|ub|t|l)san'; then
    fail "$program needs a sanitizer runtime: $(readelf -d "$program" | grep -E 'lib(a|ub|t|l)san')"
  fi
  if { nm "$program" 2>/dev/null || true; nm -D "$program" 2>/dev/null || true; } | grep -Eq '__(asan|ubsan|tsan|lsan)_'; then
    fail "$program holds sanitizer symbols (a sanitizer build was installed)"
  fi
  if readelf -d "$program" | grep -E 'R(UN)?PATH' | grep -qF "$build"; then
    fail "$program looks for libraries in the build tree: $(readelf -d "$program" | grep -E 'R(UN)?PATH')"
  fi
done
# The palette editor starts: it finds libplotwerk.so in the installation.
if ldd "$share/bin_l64/swatchpad" | grep -q 'not found'; then
  fail "the installed palette editor misses libraries: $(ldd "$share/bin_l64/swatchpad" | grep 'not found')"
fi

# A home of its own, and nothing that points the program to an installation:
# it has to find its own from where the program file lies.
mkdir -p "$work/home" "$work/elsewhere" "$work/out"
export HOME="$work/home"
export XDG_CONFIG_HOME="$work/home/.config"
# Qt warns on standard error without a runtime folder of the user's.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
export QT_QPA_PLATFORM=offscreen
unset TIDESCOPE_HOME DISPLAY WAYLAND_DISPLAY
cd "$work/elsewhere"

timeout 300 "$prefix/bin/hux_import_sample" "$share/samples/wod_1934_osd.txt" "$work/sample" >"$work/import.log" 2>&1 ||
  { cat "$work/import.log" >&2; fail "the installed hux_import_sample failed"; }
sample="$work/sample/wod_1934_osd.hux"
[ -f "$sample" ] || fail "hux_import_sample made no $sample"

cat >"$work/elsewhere/map.cmd" <<EOF
open_collection $sample
export_graphics 0, $work/out/map.png, 100
quit
EOF
status=0
# A program that cannot find its installation may wait on a message box: the
# run is ended after five minutes.
timeout 300 "$prefix/bin/hux" -x "$work/elsewhere/map.cmd" -q >"$work/run.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  cat "$work/run.log" >&2
  fail "$prefix/bin/hux -x map.cmd -q ended with exit code $status"
fi
if grep -q . "$work/run.log"; then
  cat "$work/run.log" >&2
  fail "the batch run of the installed program said something (above) where it should be silent"
fi
png="$work/out/map.png"
[ -s "$png" ] || fail "the batch run wrote no $png"
file "$png" | grep -q 'PNG image data' || fail "$png is not a PNG: $(file "$png")"
file "$png"
# The first start copied the shipped palettes into the user folder.
copied=no
for palette in "$HOME/Documents/HUX/palettes/Hux.pal" "$HOME/HUX/palettes/Hux.pal"; do
  [ -f "$palette" ] && copied=yes
done
[ "$copied" = yes ] || fail "the first start copied no palettes from $share/include/palettes into the user folder"
echo "install-test.sh: the installation from $build works (map exported from $prefix/bin/hux)"
