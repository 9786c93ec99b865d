#!/usr/bin/env bash
# Builds and installs the Python package geneclust from this clone, offline, from Debian's
# packages. As root it installs them when missing and puts the package where Debian's python3
# looks for locally installed packages (/usr/local/lib/python3.X/dist-packages); otherwise into
# the user's site-packages (~/.local/lib/python3.X/site-packages), or into DIR when given.
# Usage: python/install.sh [DIR]
#   GENECLUST_PYTHON_EXECUTABLE names another interpreter (default: /usr/bin/python3).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
python=${GENECLUST_PYTHON_EXECUTABLE:-/usr/bin/python3}

# What the build needs (the compiled core) and what the package imports.
. "$root/packaging/require_packages.sh"
require_packages g++ make cmake zlib1g-dev nettle-dev python3-dev pybind11-dev python3-pybind11 \
  python3-numpy python3-pandas

if [ $# -ge 1 ]; then
  target=$(mkdir -p "$1" && cd "$1" && pwd)
elif [ "$(id -u)" = 0 ]; then
  target=$("$python" -c 'import sysconfig; print(sysconfig.get_paths()["purelib"])')
else
  target=$("$python" -m site --user-site)
fi

build=$root/build/python-install
jobs=$(nproc)
[ "$jobs" -le 8 ] || jobs=8
configured=$(cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DGENECLUST_TESTS=OFF \
  -DGENECLUST_PYTHON_EXECUTABLE="$python" -DGENECLUST_PYTHON_INSTALL_DIR="$target")
if ! cmake --build "$build" --target python_package -j "$jobs" >"$build/python-build.log" 2>&1
then
  tail -20 "$build/python-build.log" >&2
  echo "$configured" | grep 'Python package' >&2 || true
  echo "The Python package could not be built with $python (log: $build/python-build.log)" >&2
  exit 1
fi
cmake --install "$build" --component python >/dev/null
echo "Installed geneclust into $target"
[ $# -ge 1 ] && echo "(DIR is not on Python's path by itself: add it to PYTHONPATH)"
(cd / && PYTHONPATH="$target${PYTHONPATH:+:$PYTHONPATH}" "$python" -c \
  'import geneclust; print("geneclust", geneclust.__version__, "from", geneclust.__file__)')
