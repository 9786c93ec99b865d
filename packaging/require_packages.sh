# require_packages PACKAGE...: installs the Debian packages that are missing when run as root;
# otherwise, when any is missing, prints the one `sudo apt-get install` line to run and fails.
# Sourced by the scripts that set up a build (examples/run_example.sh, python/install.sh).
require_packages() {
  local missing=() package
  for package in "$@"; do
    dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" = 0 ]; then
    echo "Installing ${missing[*]}" >&2
    apt-get update -qq && apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    echo "Missing packages; install them with:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    return 1
  fi
}
