#!/usr/bin/env bash
# Installs the R package from the clone, offline: CMake puts the package folder together (R
# code, glue and the project's C++ sources) and R CMD INSTALL compiles and installs it. Every
# argument goes to R CMD INSTALL, e.g. r/install.sh --library=~/R/library
# Needs cmake, R with Rcpp and nettle (Debian: r-base-dev r-cran-rcpp cmake nettle-dev).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${GENECLUST_R_BUILD_DIR:-$root/build/r-install}
for tool in cmake R; do
  command -v "$tool" >/dev/null 2>&1 ||
    { echo "install.sh: $tool is not installed (Debian: apt-get install r-base-dev r-cran-rcpp cmake nettle-dev)" >&2; exit 1; }
done
cmake -S "$root" -B "$build" -DGENECLUST_TESTS=OFF -DGENECLUST_R_PACKAGE=OFF >/dev/null
cmake --build "$build" --target r_package_source >/dev/null
MAKEFLAGS=${MAKEFLAGS:--j$(nproc)} R CMD INSTALL "$@" "$build/r/geneclust"
