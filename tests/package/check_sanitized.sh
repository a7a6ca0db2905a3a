#!/bin/sh
# Checks that the sanitizers' build of the program has them: it calls into
# AddressSanitizer and UndefinedBehaviorSanitizer, and only through the
# handlers that stop at the first fault found.  A build that lost its
# sanitizer flags would pass every test of that build without checking
# anything.
#   check_sanitized.sh READELF PROGRAM
set -u
readelf=$1 program=$2
. "$(dirname "$0")/common.sh"
[ -x "$readelf" ] || command -v "$readelf" >/dev/null 2>&1 || needs readelf
symbols=$("$readelf" -sW "$program" | grep -oE '__(asan|ubsan)_[a-z0-9_]+' | sort -u)
echo "$symbols" | grep -qx __asan_init || fail "the program is built without AddressSanitizer"
ubsan=$(echo "$symbols" | grep '^__ubsan_handle_' || true)
[ -n "$ubsan" ] || fail "the program is built without UndefinedBehaviorSanitizer"
recovering=$(echo "$ubsan" | grep -v '_abort$' || true)
[ -z "$recovering" ] || fail "the program goes on after a fault found: $(echo $recovering)"
echo "the program is built with both sanitizers, each stopping at the first fault"
