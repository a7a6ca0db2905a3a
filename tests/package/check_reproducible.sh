#!/bin/sh
# Makes the packages twice from the same source, in two build trees that
# differ in every way a builder's machine can (with no SOURCE_DATE_EPOCH in
# the environment), and checks that they come out the same, byte for byte.
# The first tree is on the build's own disk, made under umask 022 in UTC
# with the C locale.  The second has another name and sits on a tmpfs
# (whose directories have other sizes) where one can be had, behind
# disorderfs (which lists every directory in another order) where FUSE may
# be mounted, and is made under umask 077, in the time zone furthest ahead
# of UTC, with a UTF-8 locale.
#   check_reproducible.sh CMAKE SOURCE_DIR WORK_DIR "SUFFIXES" [CMAKE_ARGUMENTS...]
set -u
cmake=$1 source=$2 work=$3 suffixes=$4
shift 4
. "$(dirname "$0")/common.sh"
needs python3
case " $suffixes " in *" .deb "*) needs dpkg-shlibdeps file ;; esac

# A mount that this check left behind when it was killed comes off first
# (removing the folder would reach through it); its scratch folder is
# named in the work folder.  Nobody else's mount is touched: another run
# of this check may be using its own.
if [ -f "$work/scratch" ]; then
  left=$(cat "$work/scratch")
  mountpoint -q "$left/shuffled" 2>/dev/null && fusermount -uz "$left/shuffled"
  mountpoint -q "$left/shuffled" 2>/dev/null || rm -rf "$left"
fi
rm -rf "$work"
mkdir -p "$work"
build() {  # TREE UMASK TZ LOCALE "AS" [CMAKE_ARGUMENTS...]
  tree=$1 mask=$2 zone=$3 language=$4 as=$5
  shift 5
  log=$work/$(basename "$tree").log
  # (An empty AS runs the build as the check's own user.)
  # shellcheck disable=SC2086
  (umask "$mask" && export TZ="$zone" LC_ALL="$language" &&
    $as env -u SOURCE_DATE_EPOCH "$cmake" -S "$source" -B "$tree" -DBUILD_TESTING=OFF "$@" &&
    $as env -u SOURCE_DATE_EPOCH "$cmake" --build "$tree" --parallel 4 --target package) >"$log" 2>&1 ||
    fail "the build in $tree failed: $(tail -20 "$log")"
}

# Run as root, the second build is made by another user too, where that
# user can read the source: a package's files must be root's whoever packs
# them.
other_user=$(another_user)
# shellcheck disable=SC2086
case $work in
  *" "*) other_user="" ;;
  *) [ -z "$other_user" ] || $other_user test -r "$source/CMakeLists.txt" || other_user="" ;;
esac

scratch=$work
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  scratch=$(mktemp -d /dev/shm/snowman-reproducible.XXXXXX)
  echo "$scratch" >"$work/scratch"
fi
second=$scratch
mounted=no
multi_user=no
[ -z "$other_user" ] || multi_user=yes
if command -v disorderfs >/dev/null 2>&1 && mkdir -p "$scratch/real" "$scratch/shuffled" &&
  disorderfs --shuffle-dirents=yes --multi-user="$multi_user" "$scratch/real" "$scratch/shuffled" \
    >/dev/null 2>&1; then
  second=$scratch/shuffled
  mounted=yes
fi
# Takes the mount off, then removes the scratch folder, on every way out:
# never a folder with the mount still in it, which would reach through to
# the files behind it.
finish() {
  mountpoint -q "$scratch/shuffled" 2>/dev/null || mounted=no
  if [ "$mounted" = yes ]; then
    # The kernel may hold the mount a moment after the last file closes.
    for _ in 1 2 3 4 5 6 7 8 9 10; do
      fusermount -u "$scratch/shuffled" 2>/dev/null && mounted=no && break
      sleep 0.5
    done
    [ "$mounted" = no ] || { fusermount -uz "$scratch/shuffled" && mounted=no; }
  fi
  if [ "$mounted" = yes ]; then
    echo "$scratch is left as it is: disorderfs is still mounted in it"
  elif [ "$scratch" != "$work" ]; then
    rm -rf "$scratch"
  fi
}
trap finish EXIT

locale=C.UTF-8
locale -a 2>/dev/null | grep -qix 'c.utf-\?8' || locale=C
if [ -n "$other_user" ]; then
  mkdir -p "$second/another-tree"
  chown 65534:65534 "$scratch" "$second/another-tree"
  # A home of that user's own, in the tree (the path has no blanks here:
  # rpmbuild could not have worked in one).
  other_user="$other_user env HOME=$second/another-tree"
fi
(
  build "$work/one" 022 UTC C "" "$@"
  build "$second/another-tree" 077 Pacific/Kiritimati "$locale" "$other_user" "$@"
) || exit 1
# What was varied is said only where it still held when the build was
# done: a mount lost during the build (taken off by someone else) leaves
# the second tree in the plain folder beneath it, in the usual order.
varied="build path, umask, time zone, locale"
[ -z "$other_user" ] || varied="$varied, build user (uid 65534)"
if [ "$scratch" != "$work" ]; then
  [ "$(stat -f -c %T "$scratch")" = tmpfs ] || fail "$scratch is not on tmpfs"
  varied="$varied, filesystem (tmpfs)"
fi
if [ "$mounted" = yes ]; then
  mountpoint -q "$scratch/shuffled" && [ -d "$scratch/real/another-tree" ] ||
    fail "disorderfs on $scratch/shuffled was lost during the build: the directory order was not varied"
  varied="$varied, directory order (disorderfs)"
fi
echo "varied: $varied"

found=0
for suffix in $suffixes; do
  for package in "$work"/one/*"$suffix"; do
    [ -f "$package" ] || continue
    found=$((found + 1))
    name=$(basename "$package")
    cmp "$package" "$second/another-tree/$name" || fail "$name differs between the two builds"
    echo "$name: the same from both builds"
  done
done
[ "$found" -gt 0 ] || fail "no $suffixes package was made: $(ls "$work/one")"
trap - EXIT
finish
[ "$mounted" = yes ] || rm -rf "$work"
