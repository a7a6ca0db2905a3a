#!/bin/sh
# The documents' lines that play the Windows build under Wine (the
# README's, after its install, and the packaging notes'), each run as it
# stands in a folder that holds build-windows: it plays to the prompt,
# and what Wine makes stays in build-windows, with nothing left in the
# home or in /tmp.  The tests' Wine prefix stands in for the one the line
# would set up; no other Wine runs meanwhile, since a second Wine server
# would share it.
#   readme_wine.sh WINDOWS_EXE PREFIX WORK_DIR DOCUMENT...
set -u
windows_exe=$1 prefix=$2 work=$3
shift 3
. "$(dirname "$0")/../package/common.sh"

# Runs one document's line: the command after the install it may start
# with, or written `inline` in the text.
run_line() {  # DOCUMENT LINE
  command=${2#*&& }
  command=${command#\`}
  command=${command%.}
  command=${command%\`}
  rm -rf "$work"
  mkdir -p "$work/build-windows" "$work/home"
  cp "$windows_exe" "$work/build-windows/snowman.exe"
  ln -s "$prefix" "$work/build-windows/wine"
  ls -d /tmp/wine-* /tmp/.wine-* 2>/dev/null | sort >"$work/tmp-before"
  # Neither the tests' TMPDIR nor their Wine loader: the line as a user has it.
  (cd "$work" && env -u TMPDIR -u WINELOADER HOME="$work/home" sh -c "$command") \
    </dev/null >"$work/output" 2>"$work/errors" || fail "$1's line failed: $(cat "$work/errors")"
  # Wine's server goes a few seconds after the program.
  sleep 4
  tr -d '\r' <"$work/output" | grep -q 'Press any key to continue' ||
    fail "no prompt from $1's line: $(tail -c 300 "$work/output")"
  ls -d "$work"/build-windows/wine-* >/dev/null 2>&1 ||
    fail "$1's line: Wine's server folder is not in build-windows, where TMPDIR is to put it"
  [ -z "$(ls -A "$work/home")" ] || fail "$1's line left this in the home: $(ls -A "$work/home")"
  ls -d /tmp/wine-* /tmp/.wine-* 2>/dev/null | sort | comm -13 "$work/tmp-before" - >"$work/tmp-new"
  [ ! -s "$work/tmp-new" ] || fail "$1's line left this in /tmp: $(cat "$work/tmp-new")"
  rm -rf "$work"
  echo "played by $1's line; nothing of Wine's outside build-windows"
}

for document in "$@"; do
  grep -E 'wine.* build-windows/snowman\.exe(`\.?)?$' "$document" >"$work.lines" ||
    fail "$document has no line that plays build-windows/snowman.exe under Wine"
  # The README's installs Wine first, as a new user has to.
  case $document in
    */README.md) grep -q '^sudo apt .*wine' "$work.lines" || fail "$document's line does not install Wine" ;;
  esac
  while IFS= read -r line; do run_line "$document" "$line"; done <"$work.lines"
  rm -f "$work.lines"
done
