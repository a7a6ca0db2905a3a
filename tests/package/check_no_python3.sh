#!/bin/sh
# Configures a tree where no python3 can be found, and checks that the
# configuring says nothing of packages, and that its package targets stop
# with the program's own word about python3, and nothing of CPack's; and
# that cpack, should python3 go after configuring, stops and says so.
#   check_no_python3.sh CMAKE SOURCE_DIR WORK_DIR CXX MAKE_PROGRAM
set -u
cmake=$1 source=$2 work=$3 cxx=$4 make_program=$5
. "$(dirname "$0")/common.sh"
rm -rf "$work"
# No program is found anywhere but where it is named.
"$cmake" -S "$source" -B "$work" -DBUILD_TESTING=OFF -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_MAKE_PROGRAM="$make_program" -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF \
  -DCMAKE_FIND_USE_SYSTEM_ENVIRONMENT_PATH=OFF >"$work.log" 2>&1 ||
  fail "the tree did not configure: $(cat "$work.log")"
# Configuring, as the README's play block does, makes no package, so it
# says nothing about them.
spoken=$(grep -v '^-- Build files have been written to' "$work.log" | grep -Ei 'python3|package')
[ -z "$spoken" ] || fail "configuring spoke of packages: $spoken"
for target in package package_source; do
  if "$cmake" --build "$work" --target "$target" >"$work/$target.log" 2>&1; then
    fail "$target was made without python3"
  fi
  grep -qF "needs python3, which was not installed when this build was configured: sudo apt install python3, then configure again (cmake -B $work)." "$work/$target.log" ||
    fail "$target did not say it needs python3, and how to configure this build again: $(cat "$work/$target.log")"
  # Nothing else but the build tool's own word that the target failed:
  # no CPack, and no shell's error from a command that could not run.
  said=$(grep -v "needs python3, which was not installed" "$work/$target.log" |
    grep -Ev '^(g?make(\[[0-9]+\])?: \*\*\* |ninja: build stopped|FAILED: )')
  [ -z "$said" ] || fail "$target said more than that: $said"
done
rm -rf "$work" "$work.log"

# A tree configured with python3, which has gone by the time cpack runs
# (cpack is told to find nothing but where it is named): cpack stops
# before it packs anything, and says why.
"$cmake" -S "$source" -B "$work" -DBUILD_TESTING=OFF -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_MAKE_PROGRAM="$make_program" >"$work.log" 2>&1 ||
  fail "the tree did not configure: $(cat "$work.log")"
cpack=$(dirname "$cmake")/cpack
(cd "$work" && "$cpack" -G DEB -D CMAKE_FIND_USE_SYSTEM_ENVIRONMENT_PATH=OFF \
  -D CMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF -B "$work/made") >"$work/cpack.log" 2>&1 &&
  fail "cpack packed without python3: $(cat "$work/cpack.log")"
grep -q "needs python3" "$work/cpack.log" ||
  fail "cpack without python3 did not say it needs it: $(cat "$work/cpack.log")"
[ -z "$(find "$work/made" -name '*.deb' 2>/dev/null)" ] || fail "cpack without python3 made a package"
# It stops before it begins: nothing installed for packing, nothing packed.
if grep -q '^CPack: ' "$work/cpack.log"; then
  fail "cpack without python3 began to pack: $(grep '^CPack: ' "$work/cpack.log")"
fi
rm -rf "$work" "$work.log"
echo "package and package_source stop and say they need python3, and nothing else; so does cpack"
