#!/bin/sh
# The hardening the packaging notes promise, in a release build: compiled
# with -D_FORTIFY_SOURCE=2, -fstack-protector-strong and
# -fstack-clash-protection (the build's own list of its compile options,
# which the compiler was asked to take), and linked read-only after start
# (a GNU_RELRO segment, every symbol bound at once).
#   check_hardened_build.sh READELF CONFIG PROGRAM [COMPILE_OPTION...]
set -u
readelf=$1 config=$2 program=$3
shift 3
. "$(dirname "$0")/common.sh"
[ "$config" = Release ] || { echo "skipped: only release builds are hardened"; exit 77; }
[ -x "$readelf" ] || command -v "$readelf" >/dev/null 2>&1 || needs readelf
for flag in -D_FORTIFY_SOURCE=2 -fstack-protector-strong -fstack-clash-protection; do
  case " $* " in
    *" $flag "*) ;;
    *) fail "the program is not compiled with $flag: $*" ;;
  esac
done
"$readelf" -lW "$program" | grep -q 'GNU_RELRO' || fail "no read-only relocations (GNU_RELRO)"
"$readelf" -dW "$program" | grep -Eq 'BIND_NOW|FLAGS_1.*NOW' || fail "symbols not bound at start (BIND_NOW)"
echo "compiled with $*; relocations read-only, bound at start"
