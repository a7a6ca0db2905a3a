#!/bin/sh
# Makes the source package from the build tree with cpack and checks it:
# one tarball holding exactly the files git tracks (no build folder, even
# one inside the tree, and no untracked file), with no builder's user or
# group, made again the same, byte for byte, and a .deb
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
make_source() {  # OUT UMASK [BUILD_DIR [AS]]
  # (An empty AS makes it as the check's own user.)
  # shellcheck disable=SC2086
  (umask "$2" && ${4:-} "$cpack" --config "${3:-$build}/CPackSourceConfig.cmake" -B "$1") \
    >"$1.log" 2>&1 || fail "cpack failed: $(cat "$1.log")"
}
# Run as root, it is made by another user too: the tarball names no
# builder, whoever makes it.
other_user=""
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null 2>&1; then
  other_user="setpriv --reuid=65534 --regid=65534 --clear-groups"
fi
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

# As another user: from a copy of the checkout that user owns, in a folder
# it can reach, configured by that user.
by_other=""
if [ -n "$other_user" ]; then
  open=$(open_folder source-check) || fail "no folder for another user"
  trap 'rm -rf "$open"' EXIT
  copy_source "$source" "$open/tree" || fail "cannot copy the source"
  chown -R 65534:65534 "$open"
  # shellcheck disable=SC2086
  $other_user env HOME="$open" "$cmake" -S "$open/tree" -B "$open/build" -DBUILD_TESTING=OFF "$@" \
    >"$work/other-user.log" 2>&1 ||
    fail "the other user cannot configure the copy: $(tail -20 "$work/other-user.log")"
  make_source "$open/made" 022 "$open/build" "$other_user env HOME=$open"
  by_other=$open/made/$name
fi
# No builder's user or group: every entry is root's, by number, and names
# nobody else.
for made in "$work/one/$name" $by_other; do
  python3 - "$made" <<'OWNERS' || fail "$made: entries that name their builder's user or group"
import sys, tarfile
bad = [m for m in tarfile.open(sys.argv[1]) if m.uid != 0 or m.gid != 0
       or m.uname not in ("", "root") or m.gname not in ("", "root")]
for m in bad[:5]:
    print(f"{m.name}: {m.uid}/{m.gid} {m.uname or '-'}/{m.gname or '-'}")
sys.exit(1 if bad else 0)
OWNERS
done

# A checkout with files that git does not track, as a developer's has: a
# note at the top and a folder of them.  They stay out.
# (A copy of the tracked files as they are, and of git's own folder: a
# clone would have only what is committed.)
clone=$work/clone
copy_source "$source" "$clone" || fail "cannot copy the checkout"
echo "a note of the developer's" >"$clone/notes.txt"
mkdir "$clone/scratch" && echo "more of them" >"$clone/scratch/todo.txt"
"$cmake" -S "$clone" -B "$work/clone-build" -DBUILD_TESTING=OFF "$@" >"$work/clone-build.log" 2>&1 ||
  fail "cannot configure the clone: $(tail -20 "$work/clone-build.log")"
make_source "$work/from-clone" 022 "$work/clone-build"
(cd "$clone" && git ls-files) | sort >"$work/clone-tracked"
tar -tzf "$work/from-clone/$name" | grep -v '/$' | sed "s|^snowman-$version/||" | sort >"$work/clone-packed"
diff "$work/clone-tracked" "$work/clone-packed" >"$work/clone-difference" ||
  fail "from a checkout with untracked files, the tarball does not hold exactly the tracked files: $(head -20 "$work/clone-difference")"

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
