#!/usr/bin/env bash
# R CMD check of the R source package, with the programs' outputs for its tests to compare
# with. Passes with no ERROR and no WARNING; prints the NOTEs. Exits 77 (skipped) with a
# message where R or the packages the check needs are not installed.
# usage: check_package.sh R TARBALL WORK_DIR PROGRAM_OUTPUTS
set -euo pipefail
r=$1 tarball=$2 work=$3 outputs=$4
needed="r-base-dev r-cran-rcpp r-cran-testthat r-bioc-summarizedexperiment r-bioc-biobase"
if [ -z "$r" ] || ! command -v "$r" >/dev/null 2>&1; then
  echo "R is not installed, so the R package is not checked (Debian: apt-get install $needed)"
  exit 77
fi
for package in Rcpp testthat; do
  if ! "$r" --vanilla --slave -e "quit(status = !requireNamespace('$package', quietly = TRUE))" \
    >/dev/null 2>&1; then
    echo "The R package $package is not installed, so the R package is not checked" \
      "(Debian: apt-get install $needed)"
    exit 77
  fi
done
if [ ! -f "$tarball" ]; then
  echo "$tarball is missing: build the target r_package first" >&2
  exit 1
fi

rm -rf "$work"
mkdir -p "$work"
cd "$work"
status=0
# The check compiles the package; a few jobs keep it short on a small machine too.
MAKEFLAGS="${MAKEFLAGS:--j4}" GENECLUST_R_PROGRAM_OUTPUTS="$outputs" \
  _R_CHECK_FORCE_SUGGESTS_=false _R_CHECK_TESTS_NLINES_=0 \
  "$r" CMD check --no-manual --no-build-vignettes -o "$work" "$tarball" >check.out 2>&1 || status=$?
log=$work/geneclust.Rcheck/00check.log
if [ ! -f "$log" ]; then
  cat check.out
  echo "R CMD check left no log" >&2
  exit 1
fi
# Every check that did not end OK, with what it said.
awk '/^\* / { shown = / \.\.\. (NOTE|WARNING|ERROR)$/ || /^\* DONE/ } shown' "$log"
if [ "$status" -ne 0 ] || grep -Eq '^Status: .*(ERROR|WARNING)' "$log"; then
  for out in "$work"/geneclust.Rcheck/tests/*.Rout.fail; do
    [ -f "$out" ] && cat "$out"
  done
  echo "R CMD check found errors or warnings (log: $log)" >&2
  exit 1
fi
