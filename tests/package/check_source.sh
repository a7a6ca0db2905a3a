#!/bin/sh
# Makes the source package from the build tree with cpack and checks it:
# one tarball holding exactly the files git tracks (no build folder, even
# one inside the tree, and no untracked file), with no builder's user or
# group, made again the same, byte for byte, from a checkout whose modes
# are umask 077's too, and a .deb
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
make_source "$work/one" 022
name=snowman-$version.tar.gz
ls "$work/one" | grep -v '^_CPack_Packages$' >"$work/made"
echo "$name" | diff - "$work/made" || fail "made other than $name"

# The tarball holds exactly the files git tracks in the tree (those that
# are there: one deleted in the tree is not), and no builder's user or
# group: every entry is root's, by number, and names nobody else.
#   tracked_and_nobodys TREE TARBALL WHAT
tracked_and_nobodys() {
  # (The copy is another user's: git is told that it may read it.)
  (cd "$1" && git -c safe.directory="$1" ls-files |
    while IFS= read -r file; do [ -e "$file" ] && echo "$file"; done) | sort >"$work/tracked"
  tar -tzf "$2" | grep -v '/$' | sed "s|^snowman-$version/||" | sort >"$work/packed"
  diff "$work/tracked" "$work/packed" >"$work/difference" ||
    fail "$3, the tarball does not hold exactly the tracked files: $(head -20 "$work/difference")"
  python3 - "$2" <<'OWNERS' || fail "$3, the tarball's entries name their builder's user or group"
import sys, tarfile
bad = [m for m in tarfile.open(sys.argv[1]) if m.uid != 0 or m.gid != 0
       or m.uname not in ("", "root") or m.gname not in ("", "root")]
for m in bad[:5]:
    print(f"{m.name}: {m.uid}/{m.gid} {m.uname or '-'}/{m.gname or '-'}")
sys.exit(1 if bad else 0)
OWNERS
  python3 - "$2" "$1" <<'MODES' || fail "$3, the tarball's modes are not its files' (0755 for a program, else 0644)"
import os, sys, tarfile
bad = []
for m in tarfile.open(sys.argv[1]):
    if m.isfile():
        own = os.stat(os.path.join(sys.argv[2], m.name.split("/", 1)[1])).st_mode
        want = 0o755 if own & 0o100 else 0o644
        if m.mode != want:
            bad.append(f"{m.name}: {m.mode:o}, not {want:o}")
print("\n".join(bad[:5]))
sys.exit(1 if bad else 0)
MODES
}
tracked_and_nobodys "$source" "$work/one/$name" "made from the source tree"

make_source "$work/again" 077
cmp "$work/one/$name" "$work/again/$name" || fail "$name differs when made again"

# From a checkout with files that git does not track, as a developer's
# has (a note at the top, a folder of them), which stay out; and, run as
# root, by another user, whom the tarball does not name.  The checkout is
# a copy of the tree as it is (a clone would have only what is committed),
# that user's, in a folder it can reach.
as=$(another_user)
open=$(open_folder source-check) || fail "no folder for the copy"
trap 'rm -rf "$open"' EXIT
copy_source "$source" "$open/tree" || fail "cannot copy the checkout"
echo "a note of the developer's" >"$open/tree/notes.txt"
mkdir "$open/tree/scratch" && echo "more of them" >"$open/tree/scratch/todo.txt"
# As a checkout made under umask 077 has it: no file or folder the group
# or others may read.  The tarball's modes are the usual ones all the same.
find "$open/tree" -path "$open/tree/.git" -prune -o -exec chmod go-rwx {} + ||
  fail "cannot take the copy's modes away"
[ -z "$as" ] || chown -R 65534:65534 "$open"
# shellcheck disable=SC2086
$as env HOME="$open" "$cmake" -S "$open/tree" -B "$open/build" -DBUILD_TESTING=OFF "$@" \
  >"$work/copy-build.log" 2>&1 ||
  fail "cannot configure the copy: $(tail -20 "$work/copy-build.log")"
make_source "$open/made" 022 "$open/build" "$as env HOME=$open"
tracked_and_nobodys "$open/tree" "$open/made/$name" \
  "from a checkout with untracked files${as:+, made by another user}"
cmp "$work/one/$name" "$open/made/$name" ||
  fail "$name from a checkout made under umask 077${as:+, by another user,} differs"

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

# From the unpacked tarball, which has no git to ask, with its build
# folder inside it under a name of the user's, and another build folder
# by the usual name left from an earlier build: both stay out.
mkdir -p "$work/untarred"
tar -xzf "$work/one/$name" -C "$work/untarred" || fail "cannot unpack $name"
tree=$work/untarred/snowman-$version
"$cmake" -S "$tree" -B "$tree/out" -DBUILD_TESTING=OFF "$@" >"$work/untarred.log" 2>&1 ||
  fail "cannot configure the unpacked tarball: $(tail -20 "$work/untarred.log")"
mkdir -p "$tree/build-windows"
echo 'an earlier build' >"$tree/build-windows/CMakeCache.txt"
make_source "$work/untarred/made" 022 "$tree/out"
tar -tzf "$work/untarred/made/$name" | grep -E "^snowman-$version/(out|build-windows)/" >"$work/untarred/inside" &&
  fail "made from a tree without git, the tarball holds a build folder: $(head -5 "$work/untarred/inside")"
echo "$name: $(wc -l <"$work/packed") files, those git tracks; the same made again"
rm -rf "$work"
