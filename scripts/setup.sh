#!/usr/bin/env bash
# Installs everything that building and testing Tidescope needs on Debian 12
# (run as root), then configures and builds the sanitizer build in build/.
# Safe to run again: packages already present are skipped, the build is
# incremental.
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

jobs=$(nproc 2>/dev/null || echo 2)
# The sanitizer build compiles with Clang: it builds the tree in about 60 %
# of the processor time GCC takes, and its sanitizers check at least what
# GCC's do. (The release build, as the README gives it, uses the system's
# compiler.)
# A build folder configured with another compiler is configured anew (CMake
# would otherwise drop the options given here along with its cache).
if [ -f build/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' build/CMakeCache.txt; then
  rm -rf build/CMakeCache.txt build/CMakeFiles
fi
# CI (.ci/run) asks for the unity build (TIDESCOPE_UNITY_BUILD=ON in the
# environment): it compiles the tree in batches, in much less
# processor time. Without it every source compiles on its own, so that a
# rebuild after an edit stays short.
unity=OFF
case "${TIDESCOPE_UNITY_BUILD:-}" in
  ON | on | 1) unity=ON ;;
esac
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTIDESCOPE_SANITIZE=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTIDESCOPE_UNITY_BUILD="$unity"
cmake --build build -j "$jobs"

# The global map package made from GMT's GSHHG shorelines, in build/coast/
# (skipped quickly when it is up to date); Debian's python3 holds shapely.
/usr/bin/python3 scripts/make_coast_package.py --out build/coast
