#!/usr/bin/env bash
# lintian_check.sh CPACK BUILD_DIR: builds the Debian package of BUILD_DIR and fails on any
# lintian error or warning. Exits 77, which CTest counts as skipped, without lintian.
set -euo pipefail
cpack=$1 build=$2
if ! command -v lintian >/dev/null 2>&1; then
  echo "lintian is not installed (apt-get install lintian): the package is not checked"
  exit 77
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
if ! "$cpack" --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1; then
  cat "$out/cpack.log"
  exit 1
fi
debs=("$out"/*.deb)
status=0
report=$(lintian --fail-on error,warning "${debs[@]}" 2>&1) || status=$?
# Running as root draws a remark of lintian's own, which says nothing about the package.
report=$(grep -v 'running with root privileges' <<<"$report" || true)
[ -z "$report" ] || echo "$report"
if [ "$status" -ne 0 ] || grep -q '^[EW]: ' <<<"$report"; then
  echo "lintian finds errors or warnings in ${debs[*]##*/} (status $status)"
  exit 1
fi
echo "lintian: no errors or warnings in ${debs[*]##*/}"
