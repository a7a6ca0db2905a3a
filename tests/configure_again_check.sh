#!/bin/sh
# An edit to any file that configuring reads the frame table's numbers
# and the prompt from makes the next build configure again, so that what
# is written from them follows without a hand-run cmake: here the manual
# page, which the docs target compresses.  In a copy of the source: the
# prompt, the rows of a frame, a hold in an act, then the acts joined.
#   configure_again_check.sh CMAKE SOURCE_DIR WORK_DIR CXX MAKE_PROGRAM
set -u
cmake=$1 source=$2 work=$3 cxx=$4 make_program=$5
. "$(dirname "$0")/package/common.sh"
rm -rf "$work"
copy_source "$source" "$work/src" || fail "cannot copy the source"
"$cmake" -S "$work/src" -B "$work/b" -DBUILD_TESTING=OFF -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_MAKE_PROGRAM="$make_program" >"$work/configure.log" 2>&1 ||
  fail "the copy did not configure: $(cat "$work/configure.log")"
manual=$work/b/packaging/snowman.1
[ -f "$manual" ] || fail "configuring wrote no manual page at $manual"

# edit FILE SED_SCRIPT MANUAL_LINE: the edit, a build of the docs, and
# the manual page's line that shows it, which must be new.
edit() {
  before=$(grep -F "$3" "$manual")
  cp "$work/src/$1" "$work/unedited"
  sed "$2" "$work/unedited" >"$work/src/$1"
  ! cmp -s "$work/unedited" "$work/src/$1" || fail "the edit $2 changed nothing in $1"
  "$cmake" --build "$work/b" --target docs >"$work/build.log" 2>&1 ||
    fail "the docs did not build after $1 was edited: $(cat "$work/build.log")"
  after=$(grep -F "$3" "$manual")
  [ -n "$after" ] && [ "$after" != "$before" ] ||
    fail "after $1 was edited ($2) the manual page still says \"$before\": the build did not configure again"
}
edit player/console.h 's/pause_prompt = "[^"]*"/pause_prompt = "Press a key . . . "/' '.B Press'
grep -qx '.B Press a key . . . ' "$manual" || fail "not the edited prompt: $(grep -F '.B Press' "$manual")"
edit player/frame.h 's/rows_per_frame = [0-9]*/rows_per_frame = 99/' 'Each frame is'
edit scenes/closing.h 's/picture(1000,/picture(2000,/' 'The holds add up to'
edit scenes/frame_table.h 's/join(\([a-z_]*\), /join(/' 'plays one fixed animation of'
rm -rf "$work"
