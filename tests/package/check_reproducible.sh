#!/bin/sh
# Makes the packages twice from the same source, in two build trees of
# different names, with no SOURCE_DATE_EPOCH in the environment, and checks
# that the two come out the same, byte for byte.
#   check_reproducible.sh CMAKE SOURCE_DIR WORK_DIR SUFFIX [CMAKE_ARGUMENTS...]
set -u
cmake=$1 source=$2 work=$3 suffix=$4
shift 4
fail() {
  echo "$*"
  exit 1
}
if [ "$suffix" = .deb ] && ! command -v dpkg-shlibdeps >/dev/null 2>&1; then
  echo "skipped: needs dpkg-shlibdeps"
  exit 77
fi

rm -rf "$work"
mkdir -p "$work"
for tree in one another-tree; do
  log=$work/$tree.log
  { env -u SOURCE_DATE_EPOCH "$cmake" -S "$source" -B "$work/$tree" -DBUILD_TESTING=OFF "$@" &&
    env -u SOURCE_DATE_EPOCH "$cmake" --build "$work/$tree" --parallel 4 --target package; } \
    >"$log" 2>&1 || fail "the build in $tree failed: $(tail -20 "$log")"
done

found=0
for package in "$work"/one/*"$suffix"; do
  [ -f "$package" ] || continue
  found=1
  name=$(basename "$package")
  cmp "$package" "$work/another-tree/$name" || fail "$name differs between the two builds"
  echo "$name: the same from both builds"
done
[ "$found" -eq 1 ] || fail "no $suffix package was made: $(ls "$work/one")"
rm -rf "$work"
