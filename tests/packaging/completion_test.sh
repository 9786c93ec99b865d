#!/usr/bin/env bash
# completion_test.sh COMPLETION_DIR [CMAKE BUILD_DIR]: what each program's bash completion
# offers for a command line, in a folder of known files. With CMAKE and BUILD_DIR, also that
# bash-completion finds every completion where cmake --install puts it; that part exits 77
# (skipped) when bash-completion is not installed.
set -uo pipefail
completions=$(cd "$1" && pwd) || exit 1
export LC_ALL=C
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ $# -ge 3 ]; then
  loader=/usr/share/bash-completion/bash_completion
  if [ ! -r "$loader" ]; then
    echo "bash-completion is not installed (apt-get install bash-completion): not checked"
    exit 77
  fi
  "$2" --install "$3" --prefix "$work/prefix" >"$work/install.log" 2>&1 || {
    cat "$work/install.log"
    exit 1
  }
  failed=0
  for file in "$completions"/*; do
    program=${file##*/}
    [ -e "$work/prefix/share/bash-completion/completions/$program" ] || continue
    # A fresh interactive-like shell: bash-completion loads a command's completion on demand
    # from the data folders it is told about.
    found=$(XDG_DATA_DIRS="$work/prefix/share" HOME="$work" bash --norc --noprofile -c "
      source $loader
      __load_completion $program && complete -p $program" 2>&1)
    if [[ $found != *"-F "*" $program" ]]; then
      echo "FAIL: bash-completion does not load the installed completion of $program: $found"
      failed=1
    fi
  done
  for program in geneclust looeval sampletable; do
    [ -e "$work/prefix/share/bash-completion/completions/$program" ] || {
      echo "FAIL: cmake --install puts no completion for $program"
      failed=1
    }
  done
  exit $failed
fi

cd "$work" || exit 1
mkdir results 'more results'
touch table.txt 'my table.txt' names.txt

failures=0
# expect PROGRAM EXPECTED WORD...: completing the last WORD of "PROGRAM WORD..." offers
# exactly EXPECTED, the sorted candidates joined by '|' ("" for none).
expect() {
  local program=$1 expected=$2
  shift 2
  COMP_WORDS=("$program" "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  local function
  function=$(complete -p "$program" | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
  "$function" "$program" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  local got=""
  if [ ${#COMPREPLY[@]} -gt 0 ]; then
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd '|')
  fi
  if [ "$got" != "$expected" ]; then
    echo "FAIL: $program $*: offered '$got', expected '$expected'"
    failures=$((failures + 1))
  fi
}

for program in geneclust looeval sampletable geneclust-cv geneclust-report; do
  # shellcheck source=/dev/null
  source "$completions/$program" || exit 1
done

all='more results|my table.txt|names.txt|results|table.txt'
folders='more results|results'

expect geneclust '--help|--version|-f|-h|-o|-p|-t' -
expect geneclust '--version' --v
expect geneclust 'table.txt' -f ta
expect geneclust 'my table.txt' -f my
expect geneclust "$all" -f ''
expect geneclust "$folders" -f table.txt -o ''
expect geneclust '' -t ''
expect geneclust '' -p ''
expect geneclust '' table.txt  # an operand is ignored: nothing to offer

expect looeval "$all" ''
expect looeval '--help|--version' --
expect looeval 'names.txt' na
expect looeval '' table.txt ''  # further arguments are ignored

expect sampletable '--help|--version|from-gct|from-tsv|names' ''
expect sampletable 'from-gct|from-tsv' from
expect sampletable '--drop-unlabelled|--label-column|--names|--output|--sample-column|-n|-o' from-gct -
expect sampletable '--description-column|--drop-unlabelled|--genes-in-columns|--genes-in-rows|--label-column|--labels|--labels-header|--names|--no-labels-header|--no-row-names|--output|--row-names|--sample-column|--sep' from-tsv m.tsv --
expect sampletable '' from-tsv m.tsv --label-column ''
expect sampletable ',|;|tab' from-tsv m.tsv --sep ''
expect sampletable '--row-names' from-tsv m.tsv --r
expect sampletable 'table.txt' from-gct a.gct -o ta
expect sampletable "$all" from-tsv m.tsv --labels ''
expect sampletable 'names.txt' names na
expect sampletable '' names -
expect sampletable '' bogus ''

expect geneclust-cv '--file|--fold|--folds' --f
expect geneclust-cv '--merge' --m
expect geneclust-cv "$folders" --merge ''
expect geneclust-cv "$folders" -o ''
expect geneclust-cv 'names.txt' -n na
expect geneclust-cv "$all" --file ''
expect geneclust-cv '' -k ''
expect geneclust-cv '' --fold ''

expect geneclust-report "$folders" ''
expect geneclust-report "$all" results -o ''
expect geneclust-report 'names.txt' results --names na
expect geneclust-report '--help|--names|--output|--version' --

if [ "$failures" -gt 0 ]; then
  echo "$failures completion case(s) failed"
  exit 1
fi
echo "every completion case offers what it should"
