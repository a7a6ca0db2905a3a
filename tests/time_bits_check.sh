#!/bin/sh
# The player on a 32-bit system, compiled (not linked) with a 32-bit
# compiler: with the definitions the build gives, its times and file
# offsets are 64-bit, and it compiles; without either it refuses to, since
# its clock, its sleeps and stat() would stop working in 2038; and with a
# C library older than 2.34, which has no 64-bit times to give, it
# compiles without them.
#   time_bits_check.sh CXX STANDARD SOURCE_DIR WORK_DIR "DEFINITION..."
set -u
cxx=$1 standard=$2 source=$3 work=$4 definitions=$5
. "$(dirname "$0")/package/common.sh"
needs "$cxx"
rm -rf "$work"
mkdir -p "$work"
compile() {
  "$cxx" -std=c++"$standard" -fsyntax-only -I"$source" "$@" "$source/player/console-posix.cc" 2>&1
}
defined=""
for definition in $definitions; do defined="$defined -D$definition"; done
# (Each definition a word of its own.)
said=$(compile $defined) ||
  fail "with the build's definitions ($definitions), the player does not compile for 32 bits: $said"
# Without 64-bit offsets and times, and with the offsets alone.
for asked in "" -D_FILE_OFFSET_BITS=64; do
  if said=$(compile $asked); then
    fail "with \"$asked\" alone, the player compiled for 32 bits"
  fi
  case $said in
    *"built with 32-bit times or offsets"*) ;;
    *) fail "with \"$asked\" alone, the player did not say why it stopped: $said" ;;
  esac
done
# An older C library, as far as the player can tell: features.h, read
# first, is not read again, and keeps the version given here.
printf '#include <features.h>\n#undef __GLIBC_MINOR__\n#define __GLIBC_MINOR__ 33\n' >"$work/glibc-2.33.h"
said=$(compile -include "$work/glibc-2.33.h") ||
  fail "with a C library older than 2.34, the player does not compile for 32 bits without 64-bit times: $said"
rm -rf "$work"
echo "64-bit times and offsets for 32 bits where the C library has them, and asked for"
