#!/bin/sh
# What the build does to a .deb once CPack has made it, tried on a small
# package of known files: Installed-Size, whatever number CPack put there
# (a count of the staging folder, which holds its filesystem's directory
# sizes), becomes what dpkg-gencontrol counts; and an unpacked tree that an
# earlier run, cut short, left beside the package is not packed with it.
# And the tool behind it says how it is run and what it does, and does it.
#   check_post_build.sh CMAKE SOURCE_DIR WORK_DIR
set -u
cmake=$1 source=$2 work=$3
. "$(dirname "$0")/common.sh"
needs dpkg-deb python3

rm -rf "$work"
mkdir -p "$work/tmp"
TMPDIR=$work/tmp  # what dpkg-deb leaves stays in here
export TMPDIR
staged=$work/staged
mkdir -p "$staged/DEBIAN" "$staged/usr/share/doc/fixture"
head -c 2000 /dev/zero >"$staged/usr/share/doc/fixture/notes"
# CPack's number has every digit in it, as any number CPack writes may.
cpack_size=1234567890
printf 'Package: fixture\nVersion: 1.0\nArchitecture: all\nMaintainer: %s\nInstalled-Size: %s\nDescription: %s\n' \
  'someone <someone@example.org>' "$cpack_size" 'a package of known files' >"$staged/DEBIAN/control"
deb=$work/fixture_1.0_all.deb
dpkg-deb --root-owner-group --build "$staged" "$deb" >/dev/null || fail "dpkg-deb could not make the fixture"
mkdir -p "$deb.tree/usr/share/doc/fixture"
echo 'dropped from the install since' >"$deb.tree/usr/share/doc/fixture/dropped"

SOURCE_DATE_EPOCH=946684800 "$cmake" "-DCPACK_PACKAGE_FILES=$deb" "-Dsnowman_python3=$(command -v python3)" \
  -P "$source/cmake/cpack-post-build.cmake" >"$work/post-build.log" 2>&1 ||
  fail "the post-build failed: $(cat "$work/post-build.log")"
dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v '/$' >"$work/files"
[ "$(cat "$work/files")" = ./usr/share/doc/fixture/notes ] ||
  fail "packed with what an earlier run left unpacked: $(cat "$work/files")"
# 1 KiB for each directory (the top one, usr, share, doc, fixture) and 2
# for the 2000 bytes of notes.
size=$(dpkg-deb -f "$deb" Installed-Size)
[ "$size" = 7 ] || fail "Installed-Size: $size where CPack had $cpack_size, not the 7 dpkg-gencontrol counts"
[ ! -e "$deb.tree" ] || fail "the unpacked tree is left beside the package"
# The tool that does it, run by hand without what it needs, fails and says
# both ways it is run.
if said=$(python3 "$source/cmake/normalize_archive.py" 2>&1); then
  fail "normalize_archive.py, given nothing, exited 0"
fi
for usage in "normalize_archive.py --staged DIR EPOCH" "normalize_archive.py ARCHIVE EPOCH"; do
  case $said in
    *"$usage"*) ;;
    *) fail "normalize_archive.py, given nothing, did not say \"$usage\": $said" ;;
  esac
done
# What it says of modes is what it does: a folder, a program and a file
# staged with every mode but the owner's taken away.
flat=$(printf '%s' "$said" | tr '\n' ' ' | tr -s ' ')
modes=$(printf '%s' "$flat" | sed -n 's/.*Directories and programs get mode \([0-7]*\), other files \([0-7]*\),.*/\1 \2/p')
[ -n "$modes" ] || fail "normalize_archive.py, given nothing, does not say the modes it gives: $said"
program_mode=${modes% *} file_mode=${modes#* }
tree=$work/modes
mkdir -p "$tree/bin"
printf '#!/bin/sh\n' >"$tree/bin/program"
: >"$tree/notes"
chmod 700 "$tree/bin" "$tree/bin/program"
chmod 600 "$tree/notes"
python3 "$source/cmake/normalize_archive.py" --staged "$tree" 946684800 ||
  fail "normalize_archive.py --staged failed"
for path in bin:$program_mode bin/program:$program_mode notes:$file_mode; do
  given=$(stat -c %a "$tree/${path%%:*}")
  [ $((0$given)) -eq $((0${path#*:})) ] ||
    fail "normalize_archive.py gave ${path%%:*} mode $given, where it says ${path#*:}"
done
# And the rest of what it says: each time stamp EPOCH, counted as the
# system counts time (the stamps below are read back as such), and an
# archive's members in the order of their names, owned by root with no
# names.
for says in "Every time stamp becomes EPOCH (seconds since 1970, UTC)" \
  "In an archive the members come in the order of their names, owned by root with no user or group names"; do
  case $flat in
    *"$says"*) ;;
    *) fail "normalize_archive.py, given nothing, does not say \"$says\": $said" ;;
  esac
done
for path in "$tree" "$tree/bin/program" "$tree/notes"; do
  [ "$(stat -c %Y "$path")" = 946684800 ] || fail "normalize_archive.py left $path stamped $(stat -c %Y "$path")"
done
python3 - "$work/two.tar.gz" <<'MADE' || fail "cannot make the archive to rewrite"
import io, sys, tarfile
with tarfile.open(sys.argv[1], "w:gz") as tar:
    for name in ("b", "a"):
        member = tarfile.TarInfo(name)
        member.size, member.mtime, member.uid, member.uname = 1, 1234567890, 1000, "someone"
        tar.addfile(member, io.BytesIO(b"x"))
MADE
python3 "$source/cmake/normalize_archive.py" "$work/two.tar.gz" 946684800 ||
  fail "normalize_archive.py could not rewrite a .tar.gz"
rewritten=$(python3 -c 'import sys, tarfile
for m in tarfile.open(sys.argv[1]).getmembers(): print(m.name, m.uid, m.gid, repr(m.uname), repr(m.gname), m.mtime)' "$work/two.tar.gz")
[ "$rewritten" = "$(printf "a 0 0 '' '' 946684800\nb 0 0 '' '' 946684800")" ] ||
  fail "normalize_archive.py did not do what it says to an archive: $rewritten"
rm -rf "$work"
echo "Installed-Size counted again, nothing packed from an earlier run; the tool says how it is run, and does what it says"
