#!/bin/sh
# Runs the Windows build under Wine with standard output to a file and no
# standard input, and checks it against the POSIX build: the same rows in
# the same order, each ended with CR LF, then only the interpreter's
# prompt, and no sooner than the frame table's holds allow
# (SNOWMAN_HOLDS_MS, which the test's environment takes from
# cmake/frame_table.cmake).
#   run_under_wine.sh WINE PREFIX WINDOWS_EXE POSIX_EXE WORK_DIR [ARG...]
set -u
wine=$1 prefix=$2 windows_exe=$3 posix_exe=$4 work=$5
shift 5
. "$(dirname "$0")/../package/common.sh"
mkdir -p "$work"

# (In a session of its own: it must not find the terminal the tests were
# started from, and show its prompt there.)
setsid -w "$posix_exe" >"$work/expected" </dev/null

start=$(date +%s%N)
WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=" \
  "$wine" "$windows_exe" "$@" >"$work/output" </dev/null 2>"$work/wine-errors"
status=$?
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
[ "$status" -eq 0 ] || fail "exit status $status, not 0: $(cat "$work/wine-errors")"

[ "$elapsed_ms" -ge "${SNOWMAN_HOLDS_MS:?from the frame table}" ] ||
  fail "the run took $elapsed_ms ms, less than the frame table's $SNOWMAN_HOLDS_MS ms of holds"

# Each row ends in exactly CR LF, as a Windows text file's lines do.
sed 's/$/\r/' "$work/expected" >"$work/expected-crlf"
size=$(wc -c <"$work/expected-crlf")
head -c "$size" "$work/output" >"$work/frames"
cmp -s "$work/expected-crlf" "$work/frames" ||
  fail "the rows differ from the POSIX build's, each ended with CR LF:
$(diff "$work/expected-crlf" "$work/frames" | cat -A | head -20)"
tail -c +"$((size + 1))" "$work/output" | tr -d '\r' >"$work/after"
grep -qx 'Press any key to continue[ .]*' "$work/after" && [ "$(wc -l <"$work/after")" -le 1 ] ||
  fail "after the last frame, something other than the pause prompt:
$(od -c "$work/after" | head -10)"
echo "$(wc -l <"$work/frames") rows as the POSIX build, then: $(cat "$work/after")"
echo "the run took $elapsed_ms ms"
