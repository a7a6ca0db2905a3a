#!/bin/sh
# Makes the Windows zip from the cross build with cpack, unpacks it into a
# scratch folder as a user would, and checks what is in it: the program
# (asking Windows for 1 ms timer ticks, carrying its version), a README and
# the licence with Windows line ends; then runs the unpacked program under
# Wine against the POSIX build.
#   check_zip.sh CPACK WINDOWS_BUILD_DIR VERSION OBJDUMP STRINGS WINE PREFIX POSIX_EXE WORK_DIR
set -u
cpack=$1 windows_build=$2 version=$3 objdump=$4 strings=$5 wine=$6 prefix=$7 posix_exe=$8 work=$9
. "$(dirname "$0")/../package/common.sh"
# The zip is made the same for every builder by a python3 script.
needs python3

rm -rf "$work"
mkdir -p "$work/unpacked"
"$cpack" -G ZIP --config "$windows_build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$work/cpack.log")"
name=snowman-$version-win64
[ -f "$work/$name.zip" ] || fail "no $name.zip: $(ls "$work")"
(cd "$work/unpacked" && cmake -E tar xf "../$name.zip") || fail "cannot unpack $name.zip"
# Every member reads back whole as the zip's directory describes it, as
# Windows' own unzip reads it (cmake -E tar reads the members' own headers).
python3 -c 'import sys, zipfile; sys.exit(zipfile.ZipFile(sys.argv[1]).testzip())' "$work/$name.zip" \
  >"$work/testzip" 2>&1 || fail "$name.zip does not read back as its directory says: $(tail -3 "$work/testzip")"

# The modes an unzip on a Unix system gives its files: the program's 0755,
# the texts' 0644, each entry made on Unix (system 3), the only one whose
# modes libarchive's unzip (bsdtar, cmake -E tar) reads; and for Windows,
# no attribute of the kind it keeps (read-only, hidden, system), so that a
# user can delete what was unpacked.  Each is deflated (8), not stored.
python3 -c '
import sys, zipfile
for member in zipfile.ZipFile(sys.argv[1]).infolist():
    print(member.filename, member.create_system, oct(member.external_attr >> 16),
          hex(member.external_attr & 0xFF), member.compress_type)
' "$work/$name.zip" >"$work/modes" || fail "cannot read $name.zip"
printf '%s\n' "$name/LICENSE.txt 3 0o100644 0x0 8" "$name/README.txt 3 0o100644 0x0 8" \
  "$name/snowman.exe 3 0o100755 0x0 8" |
  diff - "$work/modes" || fail "the zip's files are not of the usual modes and attributes"

(cd "$work/unpacked" && find . -type f | sort) >"$work/files"
printf '%s\n' "./$name/LICENSE.txt" "./$name/README.txt" "./$name/snowman.exe" |
  diff - "$work/files" || fail "the zip holds other files"
for text in README.txt LICENSE.txt; do
  awk '!/\r$/ { bad = 1 } END { exit bad }' "$work/unpacked/$name/$text" ||
    fail "$text has lines without Windows line ends"
done
grep -q 'MIT License' "$work/unpacked/$name/LICENSE.txt" || fail "LICENSE.txt is not the licence"
[ "$(head -1 "$work/unpacked/$name/README.txt" | tr -d '\r')" = "snowman $version for Windows" ] ||
  fail "README.txt's first line is not \"snowman $version for Windows\": $(head -1 "$work/unpacked/$name/README.txt")"
tr -d '\r' <"$work/unpacked/$name/README.txt" | tr -s ' \n' '  ' |
  grep -qF "waits for a key: ${SNOWMAN_STORY:?from cmake/story.cmake}." ||
  fail "README.txt does not tell what the animation shows: $(head -8 "$work/unpacked/$name/README.txt")"
# Plain text that Notepad does not refill: every line at most 76
# characters, the story's as the rest.
tr -d '\r' <"$work/unpacked/$name/README.txt" | awk 'length($0) > 76 { print; bad = 1 } END { exit bad }' >"$work/long" ||
  fail "README.txt has lines longer than 76 characters: $(cat "$work/long")"
all_filled_in "$work/unpacked"

exe=$work/unpacked/$name/snowman.exe
"$objdump" -p "$exe" | grep -q 'timeBeginPeriod' || fail "snowman.exe does not import timeBeginPeriod"
# The version resource, as Explorer's Properties read it.
"$strings" -el -n 3 "$exe" >"$work/resource-strings"
grep -A1 -x ProductName "$work/resource-strings" | grep -qx snowman || fail "no product name"
grep -A1 -x ProductVersion "$work/resource-strings" | grep -qx "$version" ||
  fail "no product version $version"
grep -A1 -x FileVersion "$work/resource-strings" | grep -qx "$version" || fail "no file version $version"
summary=$(cpack_setting "$windows_build" CPACK_PACKAGE_DESCRIPTION_SUMMARY)
[ -n "$summary" ] || fail "the Windows build gave CPack no summary"
grep -A1 -x FileDescription "$work/resource-strings" | sed -n 2p | grep -qxF "$summary" ||
  fail "the version resource's description is not the packages' summary \"$summary\": $(grep -A1 -x FileDescription "$work/resource-strings" | tail -1)"
# The copyright Explorer shows is the licence's own line.
copyright=$(grep -m1 '^Copyright' "$work/unpacked/$name/LICENSE.txt" | tr -d '\r')
grep -A1 -x LegalCopyright "$work/resource-strings" | tail -1 | grep -qF "$copyright" ||
  fail "the version resource's copyright is not LICENSE's \"$copyright\": $(grep -A1 -x LegalCopyright "$work/resource-strings" | tail -1)"
# The company Explorer shows is the licence's holder, and the file's own
# names are the program's.
company=$(grep -A1 -x CompanyName "$work/resource-strings" | sed -n 2p)
case $copyright in
  *" $company") ;;
  *) fail "the version resource's company \"$company\" is not the holder in LICENSE's \"$copyright\"" ;;
esac
grep -A1 -x InternalName "$work/resource-strings" | grep -qx snowman || fail "no internal name snowman"
grep -A1 -x OriginalFilename "$work/resource-strings" | grep -qx snowman.exe ||
  fail "no original file name snowman.exe"
# Its fixed part, which Windows reads before the strings: the version in
# numbers, a program (VFT_APP) for 32- and 64-bit Windows (VOS_NT_WINDOWS32).
python3 - "$exe" "$version" <<'FIXED' || fail "the version resource's fixed part is not a program's of version $version"
import struct, sys
data = open(sys.argv[1], "rb").read()
at = data.find(struct.pack("<I", 0xFEEF04BD))
if at < 0:
    sys.exit("no VS_FIXEDFILEINFO")
(file_ms, file_ls, product_ms, product_ls, _, _, os_kind, file_type) = struct.unpack_from("<8I", data, at + 8)
parts = [int(p) for p in sys.argv[2].split(".")] + [0, 0, 0]
numbers = ((parts[0] << 16) | parts[1], (parts[2] << 16) | parts[3])
sys.exit(0 if (file_ms, file_ls) == numbers == (product_ms, product_ls) and file_type == 1
         and os_kind == 0x40004 else f"{(file_ms, file_ls, product_ms, product_ls, os_kind, file_type)}")
FIXED
# The language and code page it says its strings are in name their block,
# which is where Windows looks for them.
python3 - "$exe" <<'TRANSLATION' || fail "the version resource's translation names no block of its strings"
import struct, sys
data = open(sys.argv[1], "rb").read()
key = "Translation".encode("utf-16-le") + b"\0\0"
at = data.find(key)
if at < 0:
    sys.exit("no Translation")
value = at + len(key) + (-(at + len(key)) % 4)
language, code_page = struct.unpack_from("<HH", data, value)
block = f"{language:04X}{code_page:04X}"
found = any(data.find(name.encode("utf-16-le") + b"\0\0") >= 0 for name in (block, block.lower()))
sys.exit(0 if found else f"no block {block}")
TRANSLATION
# Stamped with the changelog's date, in the zip and by an install of the
# build that strips it, where no SOURCE_DATE_EPOCH is set.
stamped() { TZ=UTC "$objdump" -p "$1" | sed -n 's/^Time\/Date[[:space:]]*//p'; }
changelog_date=$(TZ=UTC date -d "@${SNOWMAN_SOURCE_DATE:?from the changelog}" '+%a %b %e %H:%M:%S %Y')
# The build's own program, before any install, carries no link time (the
# linker leaves its stamp at 0), so that one source always makes the same
# program, in the build folder too.
[ "$(stamped "$windows_build/snowman.exe")" = "$(TZ=UTC date -d @0 '+%a %b %e %H:%M:%S %Y')" ] ||
  fail "the build's snowman.exe is stamped $(stamped "$windows_build/snowman.exe"), the time it was linked"
[ "$(stamped "$exe")" = "$changelog_date" ] ||
  fail "the zip's snowman.exe is stamped $(stamped "$exe"), not the changelog's $changelog_date"
env -u SOURCE_DATE_EPOCH "$(dirname "$cpack")/cmake" --install "$windows_build" \
  --prefix "$work/installed" --strip >"$work/install.log" 2>&1 || fail "cannot install: $(cat "$work/install.log")"
[ "$(stamped "$work/installed/snowman.exe")" = "$changelog_date" ] ||
  fail "cmake --install --strip stamps snowman.exe $(stamped "$work/installed/snowman.exe"), not the changelog's $changelog_date"

"$(dirname "$0")/run_under_wine.sh" "$wine" "$prefix" "$exe" "$posix_exe" "$work/run"
