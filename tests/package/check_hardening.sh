#!/bin/sh
# Checks that the program's own code carries the control-flow protection it
# is built with: on x86 every function that may be called from elsewhere
# (its external functions and its signal handlers) starts with a landing
# pad for indirect calls (endbr64, endbr32); on arm64 each starts by
# signing its return address (paciasp) or with a branch target (bti c).
# Functions called only directly need neither, and the compiler leaves
# them without.
#   check_hardening.sh OBJDUMP PROCESSOR CONFIG PROGRAM
set -u
objdump=$1 processor=$2 config=$3 program=$4
. "$(dirname "$0")/common.sh"
[ "$config" = Release ] || { echo "skipped: only release builds are hardened"; exit 77; }
case $processor in
  x86_64 | amd64 | AMD64) pads='endbr64' ;;
  i?86) pads='endbr32' ;;
  aarch64 | arm64) pads='paciasp|bti[[:space:]]+c' ;;
  *) echo "skipped: no control-flow protection on $processor"; exit 77 ;;
esac
[ -x "$objdump" ] || command -v "$objdump" >/dev/null 2>&1 || needs objdump

# Each function's name and its first instruction, one line each.
"$objdump" -d -C --no-show-raw-insn "$program" |
  awk '/^[0-9a-f]+ <[^@]*>:$/ { name = $0; sub(/^[0-9a-f]+ </, "", name); sub(/>:$/, "", name)
                               getline; sub(/^[[:space:]]*[0-9a-f]+:[[:space:]]*/, ""); print name "\t" $0 }' \
  >"${TMPDIR:-/tmp}/snowman-functions.$$"
functions=${TMPDIR:-/tmp}/snowman-functions.$$
trap 'rm -f "$functions"' EXIT
own=$(grep -E '^(main|console::|terminal::|\(anonymous namespace\)::on_)' "$functions")
[ -n "$own" ] || fail "none of the program's own functions found in $program"
missing=$(echo "$own" | grep -Ev "	($pads)([[:space:]]|$)" || true)
[ -z "$missing" ] || fail "these start with no $pads:
$missing"
echo "$own" | while IFS='	' read -r name first; do echo "$name: $first"; done
