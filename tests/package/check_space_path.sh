#!/bin/sh
# A build in a folder whose path holds a space, where rpmbuild cannot
# build: configuring says there will be no RPM and why, naming the folder,
# and the package target makes the .deb alone and says so again.
#   check_space_path.sh CMAKE SOURCE_DIR WORK_DIR CXX
set -u
cmake=$1 source=$2 work=$3 cxx=$4
. "$(dirname "$0")/common.sh"
needs rpmbuild dpkg-deb python3
build="$work/a folder/build"
rm -rf "$work"
said="No RPM: rpmbuild cannot build in $build, whose path holds a space."
"$cmake" -S "$source" -B "$build" -DBUILD_TESTING=OFF -DCMAKE_CXX_COMPILER="$cxx" >"$work.log" 2>&1 ||
  fail "the tree did not configure: $(cat "$work.log")"
tr -s ' \n' '  ' <"$work.log" | grep -qF "$said" || fail "configuring did not say \"$said\": $(cat "$work.log")"
"$cmake" --build "$build" --target package >"$work.package.log" 2>&1 ||
  fail "the package target failed: $(tail -20 "$work.package.log")"
tr -s ' \n' '  ' <"$work.package.log" | grep -qF "$said" ||
  fail "the package target did not say \"$said\": $(tail -20 "$work.package.log")"
ls "$build"/snowman_*.deb >/dev/null 2>&1 || fail "no .deb: $(ls "$build")"
! ls "$build"/*.rpm >/dev/null 2>&1 || fail "an RPM was made: $(ls "$build"/*.rpm)"
rm -rf "$work" "$work.log" "$work.package.log"
echo "in a path with a space: the .deb alone, and the build says why"
