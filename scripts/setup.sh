#!/usr/bin/env bash
# Installs everything that building and testing Tidescope needs on Debian 12
# (run as root), then configures and builds one of two builds:
#
#   bash scripts/setup.sh
#       the optimised program (Release, the system compiler, no
#       sanitizers) in build-release/: hux, hux_import_sample and the
#       palette editor, with the coastline package; `cmake --install
#       build-release --prefix <dir>` installs it. The tests of this build
#       are configured and build with `cmake --build build-release`.
#   TIDESCOPE_BUILD=sanitize bash scripts/setup.sh
#       the test build (Debug, Clang, AddressSanitizer and
#       UndefinedBehaviorSanitizer) in build/, everything with the tests.
#
# TIDESCOPE_BUILD_DIR overrides the folder of either. Safe to run again:
# packages already present are skipped, the build is incremental.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"

packages=(
  build-essential clang cmake ninja-build pkg-config ccache lld
  qtbase5-dev qtbase5-dev-tools
  libnetcdf-dev netcdf-bin
  libminizip-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-numpy python3-scipy python3-netcdf4 python3-gsw
  proj-bin ghostscript xvfb xauth xclip fonts-liberation fonts-dejavu-core imagemagick
  libgif-dev giflib-tools gifsicle python3-pil qt5-image-formats-plugins
  gdal-bin libgdal-dev gmt gmt-gshhg-low python3-shapely
  tar gzip zip unzip ncompress strace libxml2-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup.sh: these packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

kind=${TIDESCOPE_BUILD:-release}
case "$kind" in
  release) dir=${TIDESCOPE_BUILD_DIR:-build-release} ;;
  sanitize) dir=${TIDESCOPE_BUILD_DIR:-build} ;;
  *)
    echo "setup.sh: TIDESCOPE_BUILD is \"$kind\"; it must be release or sanitize" >&2
    exit 1
    ;;
esac

jobs=$(nproc 2>/dev/null || echo 2)
# CI (.ci/run) asks for the unity build (TIDESCOPE_UNITY_BUILD=ON in the
# environment): it compiles the tree in batches, in much less
# processor time. Without it every source compiles on its own, so that a
# rebuild after an edit stays short.
unity=OFF
case "${TIDESCOPE_UNITY_BUILD:-}" in
  ON | on | 1) unity=ON ;;
esac
# A build folder configured with another compiler is configured anew (CMake
# would otherwise drop the options given here along with its cache).
reconfigure_if_compiler_differs() { # folder pattern-of-compiler
  if [ -f "$1/CMakeCache.txt" ] && ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=$2\$" "$1/CMakeCache.txt"; then
    rm -rf "$1/CMakeCache.txt" "$1/CMakeFiles"
  fi
}

if [ "$kind" = sanitize ]; then
  # The sanitizer build compiles with Clang: it builds the tree in about 60 %
  # of the processor time GCC takes, and its sanitizers check at least what
  # GCC's do.
  reconfigure_if_compiler_differs "$dir" '.*clang++'
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTIDESCOPE_SANITIZE=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTIDESCOPE_UNITY_BUILD="$unity"
  cmake --build "$dir" -j "$jobs"
else
  # The optimised program with the system's compiler (cc and c++, GCC on
  # Debian) and without sanitizers; only the programs are built here, the
  # tests and benchmarks when asked for.
  reconfigure_if_compiler_differs "$dir" '/usr/bin/c++'
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTIDESCOPE_SANITIZE=OFF \
    -DCMAKE_C_COMPILER=cc -DCMAKE_CXX_COMPILER=c++ -DTIDESCOPE_UNITY_BUILD="$unity"
  cmake --build "$dir" -j "$jobs" --target hux hux_import_sample swatchpad
fi

# The global map package made from GMT's GSHHG shorelines, in <build>/coast/
# (skipped quickly when it is up to date); Debian's python3 holds shapely.
/usr/bin/python3 scripts/make_coast_package.py --out "$dir/coast"
