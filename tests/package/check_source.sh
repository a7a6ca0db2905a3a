#!/bin/sh
# Makes the source package from the build tree with cpack and checks it:
# one tarball holding exactly the files git tracks (no build folder, even
# one inside the tree), made again the same, byte for byte, and a .deb
# built from it the same, byte for byte, as one built from the git tree.
#   check_source.sh CMAKE CPACK SOURCE_DIR BUILD_DIR VERSION WORK_DIR [CMAKE_ARGUMENTS...]
set -u
cmake=$1 cpack=$2 source=$3 build=$4 version=$5 work=$6
shift 6
. "$(dirname "$0")/common.sh"
needs git python3 file dpkg-shlibdeps
git -C "$source" rev-parse --git-dir >/dev/null 2>&1 || {
  echo "skipped: the source is not a git checkout"
  exit 77
}

rm -rf "$work"
mkdir -p "$work"
make_source() {
  (umask "$2" && "$cpack" --config "$build/CPackSourceConfig.cmake" -B "$1") >"$1.log" 2>&1 ||
    fail "cpack failed: $(cat "$1.log")"
}
make_source "$work/one" 022
name=snowman-$version.tar.gz
ls "$work/one" | grep -v '^_CPack_Packages$' >"$work/made"
echo "$name" | diff - "$work/made" || fail "made other than $name"

# Files git tracks that are there (one deleted in the tree is not).
(cd "$source" && git ls-files | while IFS= read -r file; do [ -e "$file" ] && echo "$file"; done) |
  sort >"$work/tracked"
tar -tzf "$work/one/$name" | grep -v '/$' | sed "s|^snowman-$version/||" | sort >"$work/packed"
diff "$work/tracked" "$work/packed" >"$work/difference" ||
  fail "the tarball does not hold exactly the tracked files: $(head -20 "$work/difference")"

make_source "$work/again" 077
cmp "$work/one/$name" "$work/again/$name" || fail "$name differs when made again"

# Built from the tarball or from git: the same package.
if command -v dpkg-shlibdeps >/dev/null 2>&1; then
  mkdir "$work/unpacked"
  tar -xzf "$work/one/$name" -C "$work/unpacked" || fail "cannot unpack $name"
  for tree in "$work/unpacked/snowman-$version" "$source"; do
    out=$work/deb-$(basename "$tree")
    { env -u SOURCE_DATE_EPOCH "$cmake" -S "$tree" -B "$out" -DBUILD_TESTING=OFF "$@" &&
      env -u SOURCE_DATE_EPOCH "$cmake" --build "$out" --parallel 4 --target package; } \
      >"$out.log" 2>&1 || fail "the build from $tree failed: $(tail -20 "$out.log")"
  done
  deb=$(cd "$work/deb-$(basename "$source")" && ls ./*.deb)
  cmp "$work/deb-$(basename "$source")/$deb" "$work/deb-snowman-$version/$deb" ||
    fail "$deb from the tarball differs from the one built from git"
  echo "$deb: the same from the tarball as from git"
fi
echo "$name: $(wc -l <"$work/packed") files, those git tracks; the same made again"
rm -rf "$work"
