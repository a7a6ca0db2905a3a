#!/bin/sh
# Checks that the program needs the C library alone at run time: the
# shared libraries its dynamic section names are libc.so.6 and, where the
# stack protector's guard lives there (arm64, 32-bit ARM), the C library's
# own dynamic loader.  Any other would be loaded at every start, and the
# packages would depend on it.
#   check_libraries.sh READELF PROGRAM
set -u
readelf=$1 program=$2
. "$(dirname "$0")/common.sh"
[ -x "$readelf" ] || command -v "$readelf" >/dev/null 2>&1 || needs readelf
needed=$("$readelf" -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
echo "$needed" | grep -qx libc.so.6 || fail "the program does not name libc.so.6: $(echo $needed)"
others=$(echo "$needed" | grep -vx -e libc.so.6 -e 'ld-linux[-a-z0-9_]*\.so\.[0-9]' || true)
[ -z "$others" ] || fail "the program needs $(echo $others) besides the C library"
echo "the program needs $(echo $needed): the C library alone"
