#!/bin/sh
# Runs Debian's reprotest on the packages, as Debian checks its own: the
# source package is unpacked into a scratch folder, built there once, then
# again with everything varied that reprotest can vary here (environment,
# build path, kernel name, locale, time zone, umask, time, the number of
# jobs and CPUs; as root also the build user and the host and domain
# names), and the packages must come out the same, byte for byte.  The
# order of directories is varied by check_reproducible.sh, which lets the
# kernel take its time to release the disorderfs mount.
#   reprotest.sh CPACK BUILD_DIR VERSION WORK_DIR "ARTIFACTS" [CMAKE_ARGUMENTS...]
set -u
cpack=$1 build=$2 version=$3 work=$4 artifacts=$5
shift 5
. "$(dirname "$0")/common.sh"
needs reprotest faketime python3
case "$artifacts" in *.deb*) needs dpkg-shlibdeps file ;; esac

rm -rf "$work"
mkdir -p "$work"
"$cpack" --config "$build/CPackSourceConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$work/cpack.log")"
tar -xzf "$work/snowman-$version.tar.gz" -C "$work" || fail "cannot unpack the source package"

vary=+all,-fileordering
if [ "$(id -u)" -eq 0 ] && command -v sudo >/dev/null 2>&1; then
  # reprotest runs its commands through "sudo -h localhost", which sudo
  # now refuses for anything but listing: a stand-in drops it.
  mkdir "$work/bin"
  cat >"$work/bin/sudo" <<STANDIN
#!/bin/sh
if [ "\$1" = -h ] && [ "\$2" = localhost ]; then shift 2; fi
exec $(command -v sudo) "\$@"
STANDIN
  chmod +x "$work/bin/sudo"
  PATH=$work/bin:$PATH
  export PATH
  vary=$vary,domain_host.use_sudo=1
  # The build user builds in reprotest's folders, made under TMPDIR: in
  # /tmp, which that user can reach, where the build tree may not be.
  # reprotest takes them away at the end.
  TMPDIR=/tmp
  export TMPDIR
  # The build as another user keeps its varied clock through faketime,
  # whose wrapper needs a semaphore in /dev/shm that the user can make.
  if said=$(sudo -u nobody faketime '+1 day' true 2>&1); then
    vary=$vary,user_group.available+=nobody:nogroup
  else
    echo "the build user is not varied: faketime fails as nobody here: $(echo "$said" | grep -m1 '^faketime' || echo "$said" | tail -1)"
    vary=$vary,-user_group
  fi
else
  vary=$vary,-user_group,-domain_host
fi

# What reprotest said of a failure: where Python's traceback follows its
# own words, those words and the traceback's last line (the error itself),
# not the traceback's frames.
said_by_reprotest() {
  if grep -q '^Traceback' "$1"; then
    sed -n '/^Traceback/q;p' "$1" | grep -v '^CPack' | tail -25
    echo "..."
    tail -1 "$1"
  else
    grep -v '^CPack' "$1" | tail -40
  fi
}

command="cmake -S . -B build-r -DBUILD_TESTING=OFF $* && cmake --build build-r --target package"
(cd "$work/snowman-$version" &&
  reprotest --min-cpus=2 --vary="$vary" "$command" "$artifacts") >"$work/reprotest.log" 2>&1 ||
  fail "reprotest: $(said_by_reprotest "$work/reprotest.log")"
grep -A3 '^Reproduction successful' "$work/reprotest.log"
echo "varied: $vary"
rm -rf "$work"
