#!/bin/sh
# Checks that the program needs the C library alone at run time: the one
# shared library its dynamic section names is libc.so.6.  Any other would
# be loaded at every start, and the packages would depend on it.
#   check_libraries.sh READELF PROGRAM
set -u
readelf=$1 program=$2
. "$(dirname "$0")/common.sh"
[ -x "$readelf" ] || command -v "$readelf" >/dev/null 2>&1 || needs readelf
needed=$("$readelf" -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
[ "$needed" = libc.so.6 ] || fail "the program needs $(echo $needed), not libc.so.6 alone"
echo "the program needs $needed alone"
