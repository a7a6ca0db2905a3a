#!/bin/sh
# Runs the Windows build under Wine with standard output to a file and no
# standard input, and checks it against the POSIX build: the same rows in
# the same order (line ends aside), then only the interpreter's prompt, and
# no sooner than the frame table's holds allow (SNOWMAN_HOLDS_MS, which the
# test's environment takes from cmake/frame_table.cmake).
#   run_under_wine.sh WINE PREFIX WINDOWS_EXE POSIX_EXE WORK_DIR [ARG...]
set -u
wine=$1 prefix=$2 windows_exe=$3 posix_exe=$4 work=$5
shift 5
mkdir -p "$work"

"$posix_exe" >"$work/expected" </dev/null

start=$(date +%s%N)
WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
  "$wine" "$windows_exe" "$@" >"$work/output" </dev/null 2>"$work/wine-errors"
status=$?
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
if [ "$status" -ne 0 ]; then
  echo "exit status $status, not 0"
  cat "$work/wine-errors"
  exit 1
fi

if [ "$elapsed_ms" -lt "${SNOWMAN_HOLDS_MS:?from the frame table}" ]; then
  echo "the run took $elapsed_ms ms, less than the frame table's $SNOWMAN_HOLDS_MS ms of holds"
  exit 1
fi

tr -d '\r' <"$work/output" >"$work/output-lf"
size=$(wc -c <"$work/expected")
head -c "$size" "$work/output-lf" >"$work/frames"
if ! cmp -s "$work/expected" "$work/frames"; then
  echo "the rows differ from the POSIX build's:"
  diff "$work/expected" "$work/frames" | head -20
  exit 1
fi
tail -c +"$((size + 1))" "$work/output-lf" >"$work/after"
if ! grep -qx 'Press any key to continue[ .]*' "$work/after" ||
   [ "$(wc -l <"$work/after")" -gt 1 ]; then
  echo "after the last frame, something other than the pause prompt:"
  od -c "$work/after" | head -10
  exit 1
fi
echo "$(wc -l <"$work/frames") rows as the POSIX build, then: $(cat "$work/after")"
echo "the run took $elapsed_ms ms"
