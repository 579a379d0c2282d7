#!/usr/bin/env bash
# Installs everything that building and testing Tidescope needs on Debian 12
# (run as root), then configures and builds the sanitizer build in build/.
# Safe to run again: packages already present are skipped, the build is
# incremental.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"

packages=(
  build-essential cmake ninja-build pkg-config ccache lld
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
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTIDESCOPE_SANITIZE=ON
cmake --build build -j "$jobs"

# The global map package made from GMT's GSHHG shorelines, in build/coast/
# (skipped quickly when it is up to date); Debian's python3 holds shapely.
/usr/bin/python3 scripts/make_coast_package.py --out build/coast
