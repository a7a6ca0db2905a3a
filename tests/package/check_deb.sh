#!/bin/sh
# Makes the Debian package from the build tree with cpack and checks it the
# way Debian checks packages: its files, its control fields, lintian, and
# the program inside it, which must play the same rows as the build's.  A
# package for another architecture is run through its emulator.
#   check_deb.sh CPACK BUILD_DIR VERSION ARCHITECTURE PROGRAM WORK_DIR [EMULATOR...]
#
# It is made under umask 077, which must not show in it: directories and
# the program are 0755, other files and the ar members 0644, all owned by
# root, and Installed-Size is what dpkg-gencontrol counts.
set -u
cpack=$1 build=$2 version=$3 arch=$4 program=$5 work=$6
shift 6  # what is left runs the target's programs, if anything needs to
. "$(dirname "$0")/common.sh"
needs dpkg dpkg-deb dpkg-shlibdeps dpkg-gencontrol file python3 lintian readelf ar

rm -rf "$work"
mkdir -p "$work/tmp"
# What dpkg-deb and lintian leave (a dpkg-deb cut short by head, lintian's
# cache) stays in here.
TMPDIR=$work/tmp
export TMPDIR
(umask 077 && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work") >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$work/cpack.log")"
deb=$work/snowman_${version}_$arch.deb
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$work")"
# Where the builder sets SOURCE_DATE_EPOCH, that is every file's time.
SOURCE_DATE_EPOCH=946684800 "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/dated" \
  >"$work/dated.log" 2>&1 || fail "cpack with SOURCE_DATE_EPOCH failed: $(cat "$work/dated.log")"
TZ=UTC dpkg-deb -c "$work/dated/$(basename "$deb")" | grep -v ' 2000-01-01 00:00 ' >"$work/undated" &&
  fail "with SOURCE_DATE_EPOCH set, files of another time: $(head -3 "$work/undated")"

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
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] ||
  fail "architecture $(dpkg-deb -f "$deb" Architecture), not $arch"
# Worked out from the binary: the target's own C library (multiarch
# libc6:ARCH) and nothing else, and never a library of another
# architecture's built for this one (libc6-i386 is amd64's).
depends=$(dpkg-deb -f "$deb" Depends)
echo "$depends" | grep -Eq '^libc6 \(>= [^)]*\)$' ||
  fail "Depends: $depends, not the C library alone as worked out from the binary"
if echo "$depends" | grep -Eq '(^|, )(lib32|lib64|libx32)|-(i386|amd64|x32|armhf|armel)( |,|$)'; then
  fail "Depends: $depends, packages of another architecture"
fi
[ "$(dpkg-deb -f "$deb" Description | wc -l)" -gt 3 ] || fail "no extended description"
# It tells the story (SNOWMAN_STORY, from cmake/story.cmake), its words in
# their order however the lines are wrapped.
dpkg-deb -f "$deb" Description | tail -n +2 | sed 's/^ //' | tr '\n' ' ' | grep -qF -- "$SNOWMAN_STORY" ||
  fail "the description does not tell the story: $(dpkg-deb -f "$deb" Description)"
# Where Debian's archive files it, and how much it matters to a system.
[ "$(dpkg-deb -f "$deb" Section)" = misc ] || fail "Section: $(dpkg-deb -f "$deb" Section), not misc"
[ "$(dpkg-deb -f "$deb" Priority)" = optional ] ||
  fail "Priority: $(dpkg-deb -f "$deb" Priority), not optional"

ar tv "$deb" | awk '$1 != "rw-r--r--" || $2 != "0/0" { print; bad = 1 } END { exit bad }' ||
  fail "ar members not 0644 and root's"
dpkg-deb -c "$deb" | awk -v program=./usr/bin/snowman '
  { want = $1 ~ /^d/ ? "drwxr-xr-x" : $6 == program ? "-rwxr-xr-x" : "-rw-r--r--" }
  $1 != want || $2 != "root/root" { print; bad = 1 }
  END { exit bad }' || fail "files not of the usual modes, or not root's"
# Installed-Size as dpkg's own tools count it: dpkg-gencontrol, as a
# Debian package build runs it, on the package's files unpacked, with the
# least it needs to know of a source package.
counted=$work/gencontrol
mkdir -p "$counted/debian" "$counted/tree"
dpkg-deb -x "$deb" "$counted/tree"
printf 'Source: snowman\nMaintainer: %s\n\nPackage: snowman\nArchitecture: any\nDescription: %s\n' \
  "$(dpkg-deb -f "$deb" Maintainer)" "$(dpkg-deb -f "$deb" Description | head -1)" >"$counted/debian/control"
printf 'snowman (%s) unstable; urgency=medium\n\n  * Counted.\n\n -- %s  %s\n' "$version" \
  "$(dpkg-deb -f "$deb" Maintainer)" "Sun, 20 Dec 2026 12:00:00 +0000" >"$counted/debian/changelog"
by_dpkg=$(cd "$counted" && dpkg-gencontrol -psnowman -P"$counted/tree" -O -DArchitecture="$arch" 2>/dev/null |
  sed -n 's/^Installed-Size: //p')
[ -n "$by_dpkg" ] || fail "dpkg-gencontrol did not count the package"
[ "$(dpkg-deb -f "$deb" Installed-Size)" = "$by_dpkg" ] ||
  fail "Installed-Size $(dpkg-deb -f "$deb" Installed-Size), where dpkg-gencontrol counts $by_dpkg"

# lintian, with every check it has (pedantic, informational and
# experimental ones too), finds nothing: no error, no hardening or
# stripping left undone, no tag at all.
lintian --pedantic -I -E "$deb" 2>&1 | grep -v 'running with root privileges' >"$work/lintian"
[ ! -s "$work/lintian" ] || fail "lintian: $(cat "$work/lintian")"

root=$work/root
dpkg-deb -x "$deb" "$root"
if readelf -S "$root/usr/bin/snowman" | grep -q '\.symtab'; then fail "the program is not stripped"; fi
if readelf -S "$root/usr/bin/snowman" | grep -q '\.comment'; then fail "the program has a .comment"; fi
readelf -d "$root/usr/bin/snowman" | grep -q 'BIND_NOW' || fail "the program is not linked with -z now"
readelf -lW "$root/usr/bin/snowman" | grep -q 'GNU_RELRO' || fail "the program is not linked with -z relro"
gzip -dc "$root/usr/share/man/man1/snowman.1.gz" | head -1 | grep -qF "\"snowman $version\"" ||
  fail "the manual page does not carry version $version"
gzip -dc "$root/usr/share/doc/snowman/changelog.gz" | head -1 | grep -qF "snowman ($version)" ||
  fail "the changelog's newest entry is not version $version"

# Every time stamp is the changelog's newest entry's, and so is the manual
# page's date.
trailer=$(gzip -dc "$root/usr/share/doc/snowman/changelog.gz" | sed -n 's/^ -- .*>  //p' | head -1)
epoch=$(date -u -d "$trailer" +%s) || fail "the changelog's date \"$trailer\" cannot be read"
dpkg-deb --fsys-tarfile "$deb" | tar -tv --numeric-owner --full-time --utc |
  awk -v want="$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')" '$4 " " $5 != want { print; bad = 1 } END { exit bad }' ||
  fail "files not stamped with the changelog's date"
day=$(date -u -d "@$epoch" +%Y-%m-%d)
gzip -dc "$root/usr/share/man/man1/snowman.1.gz" | head -1 | grep -qF " 1 $day " ||
  fail "the manual page is not dated $day, the changelog's newest entry"

# The copyright file is in the machine-readable format, whose fields
# continue on lines that start with a blank: a line of its own stands for
# an empty line (" ."), and an empty line, or one of blanks alone, would end the paragraph.  Its
# licence is the LICENSE file's, word for word.
copyright=$root/usr/share/doc/snowman/copyright
# Its header paragraph, then one paragraph for every file.
head -4 "$copyright" >"$work/paragraphs"
printf '%s\n' "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
  "Upstream-Name: snowman" "" "Files: *" | diff - "$work/paragraphs" ||
  fail "the copyright file's paragraphs are not the format's"
# Who holds it, and since when, as LICENSE says.
holder=$(sed -n 's/^Copyright (c) //p' "$(dirname "$0")/../../LICENSE")
[ -n "$holder" ] || fail "LICENSE has no \"Copyright (c)\" line"
[ "$(sed -n 5p "$copyright")" = "Copyright: $holder" ] ||
  fail "the copyright file's Copyright is not LICENSE's \"$holder\": $(sed -n 5p "$copyright")"
sed -n '/^License: Expat$/,$p' "$copyright" | tail -n +2 >"$work/licence-field"
awk '!/^ .*[^ \t]/ { print "not a continuation line: \"" $0 "\""; bad = 1 } END { exit bad }' \
  "$work/licence-field" || fail "the copyright file's License field is cut short"
sed 's/^ //; s/^\.$//' "$work/licence-field" | diff - "$(dirname "$0")/../../LICENSE" ||
  fail "the copyright file's licence is not LICENSE's"

dpkg-deb -I "$deb" control >"$work/control"
all_filled_in "$root" "$work/control"
plays_as_the_build "$program" "$root/usr/bin/snowman" "$work" "$@"

# A package for an architecture whose C library is not installed stops
# before anything is packed, and says why and what to install, pinned to
# the version of this machine's own.
other=s390x
if [ "$arch" != "$other" ] && ! dpkg-query -W "libc6:$other" >/dev/null 2>&1; then
  if "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/other" \
    -D CPACK_DEBIAN_PACKAGE_ARCHITECTURE="$other" >"$work/other.log" 2>&1; then
    fail "a package for $other was made without its C library: $(cat "$work/other.log")"
  fi
  for words in "The $other package's dependencies come from the $other libraries the program \
links with, and these are not installed: libc6:$other. Install them, of the very version of \
this machine's own:" "sudo dpkg --add-architecture $other" \
    "\"libc6:$other=\$(dpkg-query -W -f='\${Version}' \"libc6:\$(dpkg --print-architecture)\")\""; do
    tr -s ' \n' '  ' <"$work/other.log" | grep -qF -- "$words" ||
      fail "without libc6:$other, cpack does not say \"$words\": $(cat "$work/other.log")"
  done
  [ -z "$(find "$work/other" -name '*.deb' 2>/dev/null)" ] || fail "a package for $other was packed"
fi
echo "$(basename "$deb"): $(wc -l <"$work/rows") rows as the build, no lintian tag"
