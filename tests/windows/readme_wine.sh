#!/bin/sh
# The README's line that plays the Windows build under Wine, run as it
# stands (after its install) in a folder that holds build-windows: it
# plays to the prompt, and what Wine makes stays in build-windows, with
# nothing left in the home or in /tmp.  The tests' Wine prefix stands in
# for the one the line would set up; no other Wine runs meanwhile, since
# a second Wine server would share it.
#   readme_wine.sh README WINDOWS_EXE PREFIX WORK_DIR
set -u
readme=$1 windows_exe=$2 prefix=$3 work=$4
. "$(dirname "$0")/../package/common.sh"

line=$(grep -E '^sudo apt .*wine build-windows/snowman\.exe$' "$readme") ||
  fail "README.md has no line that installs Wine and plays build-windows/snowman.exe"
command=${line#*&& }
rm -rf "$work"
mkdir -p "$work/build-windows" "$work/home"
cp "$windows_exe" "$work/build-windows/snowman.exe"
ln -s "$prefix" "$work/build-windows/wine"
ls -d /tmp/wine-* /tmp/.wine-* 2>/dev/null | sort >"$work/tmp-before"

# Neither the tests' TMPDIR nor their Wine loader: the line as a user has it.
(cd "$work" && env -u TMPDIR -u WINELOADER HOME="$work/home" sh -c "$command") \
  </dev/null >"$work/output" 2>"$work/errors" || fail "the README's line failed: $(cat "$work/errors")"
# Wine's server goes a few seconds after the program.
sleep 4
tr -d '\r' <"$work/output" | grep -q 'Press any key to continue' ||
  fail "no prompt from the README's line: $(tail -c 300 "$work/output")"
ls -d "$work"/build-windows/wine-* >/dev/null 2>&1 ||
  fail "Wine's server folder is not in build-windows, where the README says TMPDIR puts it"
[ -z "$(ls -A "$work/home")" ] || fail "the README's line left this in the home: $(ls -A "$work/home")"
ls -d /tmp/wine-* /tmp/.wine-* 2>/dev/null | sort | comm -13 "$work/tmp-before" - >"$work/tmp-new"
[ ! -s "$work/tmp-new" ] || fail "the README's line left this in /tmp: $(cat "$work/tmp-new")"
rm -rf "$work"
echo "played by the README's line; nothing of Wine's outside build-windows"
