#!/bin/sh
# Makes the Debian package from the build tree with cpack and checks it the
# way Debian checks packages: its files, its control fields, lintian, and
# the program inside it, which must play the same rows as the build's.
#   check_deb.sh CPACK BUILD_DIR VERSION PROGRAM WORK_DIR
set -u
cpack=$1 build=$2 version=$3 program=$4 work=$5
for tool in dpkg dpkg-deb dpkg-shlibdeps lintian readelf; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: needs $tool"
    exit 77
  fi
done
fail() {
  echo "$*"
  exit 1
}

rm -rf "$work"
mkdir -p "$work"
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$work/cpack.log")"
deb=$work/snowman_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$work")"

dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v '/$' >"$work/files"
cat >"$work/expected-files" <<'LIST'
./usr/bin/snowman
./usr/share/doc/snowman/changelog.gz
./usr/share/doc/snowman/copyright
./usr/share/man/man1/snowman.1.gz
LIST
sort "$work/files" | diff "$work/expected-files" - || fail "the package holds other files"

[ "$(dpkg-deb -f "$deb" Package)" = snowman ] || fail "not named snowman"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version $(dpkg-deb -f "$deb" Version)"
dpkg-deb -f "$deb" Depends | grep -q '^libc6 (>= ' || fail "no dependencies worked out from the binary"
[ "$(dpkg-deb -f "$deb" Description | wc -l)" -gt 3 ] || fail "no extended description"

# lintian prints every tag it finds; an error fails the package.
lintian --fail-on error "$deb" >"$work/lintian" 2>&1
lint=$?
grep -v 'running with root privileges' "$work/lintian"
[ "$lint" -eq 0 ] || fail "lintian found errors"

root=$work/root
dpkg-deb -x "$deb" "$root"
if readelf -S "$root/usr/bin/snowman" | grep -q '\.symtab'; then fail "the program is not stripped"; fi
gzip -dc "$root/usr/share/man/man1/snowman.1.gz" | head -1 | grep -qF "\"snowman $version\"" ||
  fail "the manual page does not carry version $version"
gzip -dc "$root/usr/share/doc/snowman/changelog.gz" | head -1 | grep -qF "snowman ($version)" ||
  fail "the changelog's newest entry is not version $version"

"$program" </dev/null >"$work/expected"
"$root/usr/bin/snowman" </dev/null >"$work/rows"
status=$?
[ "$status" -eq 0 ] || fail "the packaged program exited $status"
cmp -s "$work/expected" "$work/rows" || fail "the packaged program plays other rows"
[ "$(wc -l <"$work/rows")" -eq 352 ] || fail "$(wc -l <"$work/rows") rows, not 352"
echo "$(basename "$deb"): $(wc -l <"$work/rows") rows as the build, lintian clean of errors"
