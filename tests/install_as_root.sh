#!/bin/sh
# The README's install and uninstall lines, as a user with sudo runs them:
# the folder is configured and built by that user, then installed and
# uninstalled by root.  Nothing in the build folder may be root's after
# either (a root-owned list of what was installed stops every later install, test
# and package made there), and the user can still install from it.  Run
# as root, with uid 65534 as the user; otherwise skipped.  Between the two,
# the user makes the packages, as the README's package block does, and
# tries the uninstall without sudo.
#   install_as_root.sh CMAKE SOURCE_DIR WORK_DIR
set -u
cmake=$1 source=$2 work=$3
. "$(dirname "$0")/package/common.sh"
user=$(another_user)
if [ -z "$user" ]; then
  echo "skipped: needs root, and setpriv to be another user"
  exit 77
fi
# The user's own copy of the source, in a folder the user can reach (the
# build's may sit in one that only root can enter); WORK_DIR keeps the logs.
rm -rf "$work"
mkdir -p "$work"
logs=$work
work=$(open_folder install-as-root) || fail "no folder for the user"
trap 'rm -rf "$work"' EXIT
copy_source "$source" "$work/source" || fail "cannot copy the source"
mkdir -p "$work/prefix/bin" "$work/prefix/share/man"
chown -R 65534:65534 "$work/source"
chown 65534:65534 "$work"
# shellcheck disable=SC2086
{ $user env HOME="$work" "$cmake" -S "$work/source" -B "$work/build" -DBUILD_TESTING=OFF &&
  $user env HOME="$work" "$cmake" --build "$work/build" --parallel 4; } >"$logs/build.log" 2>&1 ||
  fail "the user's build failed: $(tail -20 "$logs/build.log")"
root_owned() { find "$work/build" -uid 0 | head -5; }

"$cmake" --install "$work/build" --prefix "$work/prefix" >"$logs/install.log" 2>&1 ||
  fail "sudo cmake --install failed: $(cat "$logs/install.log")"
[ -z "$(root_owned)" ] || fail "after the install, root's in the build folder: $(root_owned)"
# Then the README's package block, by the user, where its tools are: its
# staged install writes CMake's own list of what was installed with the
# package's paths, none of which the uninstall may take.
if command -v python3 >/dev/null && command -v dpkg-shlibdeps >/dev/null; then
  # shellcheck disable=SC2086
  $user env HOME="$work" "$cmake" --build "$work/build" --target package >"$logs/package.log" 2>&1 ||
    fail "the package target failed: $(tail -20 "$logs/package.log")"
fi
# The README's line without its sudo: the user cannot remove root's files,
# and is told so, and installed.txt still names them for the run with sudo.
# shellcheck disable=SC2086
if $user "$cmake" -P "$work/build/uninstall.cmake" >"$logs/user-uninstall.log" 2>&1; then
  fail "without sudo, the uninstall said it succeeded: $(cat "$logs/user-uninstall.log")"
fi
grep -q "Could not remove" "$logs/user-uninstall.log" &&
  grep -qx " *$work/prefix/bin/snowman" "$logs/user-uninstall.log" ||
  fail "without sudo, the uninstall did not name what it could not remove: $(cat "$logs/user-uninstall.log")"
[ -x "$work/prefix/bin/snowman" ] || fail "without sudo, the uninstall took the program away"
# The README's line, as it stands: no prefix given.
"$cmake" -P "$work/build/uninstall.cmake" >"$logs/uninstall.log" 2>&1 ||
  fail "sudo cmake -P build/uninstall.cmake failed: $(cat "$logs/uninstall.log")"
if grep -v "Removing: $work/prefix/" "$logs/uninstall.log" | grep -q 'Removing:'; then
  fail "the uninstall took away what is not under its prefix: $(cat "$logs/uninstall.log")"
fi
[ -z "$(root_owned)" ] || fail "after the uninstall, root's in the build folder: $(root_owned)"
left=$(cd "$work/prefix" && find . -mindepth 1 | sort | tr '\n' ' ')
[ "$left" = "./bin ./share ./share/man " ] || fail "the prefix is left holding: $left"
# And the user goes on in the folder: another install, to a folder of theirs.
# shellcheck disable=SC2086
$user "$cmake" --install "$work/build" --prefix "$work/mine" >"$logs/mine.log" 2>&1 ||
  fail "the user cannot install from the folder after root did: $(cat "$logs/mine.log")"
rm -rf "$logs"
echo "installed and uninstalled by root, the build folder stays the user's, and nothing is left"
