#!/usr/bin/env bash
# Starts Tidescope on its sample collection: the real bottle casts in
# data/samples/ are imported once with the program's own importer into
# <build>/sample/, then the program opens that collection with its station
# map. Run scripts/setup.sh first (it installs and builds everything).
# Without a display the program runs on a virtual one (xvfb-run) and the
# window is saved as <build>/sample/screenshot.png.
#
# <build> is the optimised build, build-release/, as scripts/setup.sh makes
# it; TIDESCOPE_BUILD=sanitize runs the sanitizer build in build/, and
# TIDESCOPE_BUILD_DIR names another build folder.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"

case "${TIDESCOPE_BUILD:-release}" in
  release) build=${TIDESCOPE_BUILD_DIR:-build-release} ;;
  sanitize) build=${TIDESCOPE_BUILD_DIR:-build} ;;
  *)
    echo "run-sample.sh: TIDESCOPE_BUILD is \"$TIDESCOPE_BUILD\"; it must be release or sanitize" >&2
    exit 1
    ;;
esac
program="$build/src/app/hux"
importer="$build/src/app/hux_import_sample"
sample="$build/sample/wod_1934_osd.hux"
for tool in "$program" "$importer"; do
  if [ ! -x "$tool" ]; then
    echo "run-sample.sh: $tool is not built; run scripts/setup.sh first" \
      "(with the same TIDESCOPE_BUILD)" >&2
    exit 1
  fi
done

# The sanitizer build reports Qt's own allocations at exit; they are not
# ours (the optimised build ignores the setting).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

if [ ! -f "$sample" ]; then
  echo "Importing the sample casts into $build/sample/ ..."
  "$importer" data/samples/wod_1934_osd.txt "$build/sample" >/dev/null
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program" "$sample"
fi

# No display: show the window on a virtual screen of a common desktop's
# size for a few seconds and keep a picture of it. A first start opens the
# window at 60 % of the screen, 1152 x 648 here.
shot="$build/sample/screenshot.png"
echo "No display; running on a virtual screen and saving $shot"
xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
  "$1" "$2" & pid=$!
  sleep 6
  import -window root "$3" || true
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
' _ "$program" "$sample" "$shot"
echo "Saved $shot"
