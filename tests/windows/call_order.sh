#!/bin/sh
# Runs the Windows build under Wine with its calls traced, and checks their
# order on the program's thread: each frame written whole (the flush of
# standard output, whose buffer holds a frame), then held with Sleep, then
# cleared with CLS, so that no console is shown blank for a hold; after
# the last, PAUSE; before them, the timer asked for 1 ms ticks, and after
# PAUSE the same ticks given back, as Windows wants them matched.  Each
# frame's hold is the frame table's (SNOWMAN_HOLDS,
# which the test's environment takes from cmake/frame_table.cmake).
#   call_order.sh WINE PREFIX WINDOWS_EXE WORK_DIR
set -u
wine=$1 prefix=$2 windows_exe=$3 work=$4
. "$(dirname "$0")/../package/common.sh"
mkdir -p "$work"

WINEPREFIX=$prefix WINEDEBUG=+relay WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=" \
  "$wine" "$windows_exe" >"$work/output" </dev/null 2>"$work/relay"
status=$?
[ "$status" -eq 0 ] || fail "exit status $status, not 0"

# The thread that runs the commands is the program's.
thread=$(grep -m1 ':Call msvcrt.system(' "$work/relay" | cut -d: -f1)
[ -n "$thread" ] || fail "no call of system() in the trace"
# One word a call: write, sleep and its time, CLS, PAUSE, the ticks given
# back and their period.
grep "^$thread:Call \(msvcrt.fflush\|KERNEL32.Sleep\|msvcrt.system\|winmm.timeEndPeriod\)(" "$work/relay" |
  sed -e 's/.*fflush(.*/write/' \
    -e 's/.*timeEndPeriod(0*\([0-9a-f]\{1,\}\)).*/timeEndPeriod-\1/' \
    -e 's/.*Sleep(0*\([0-9a-f]\{1,\}\)).*/sleep-\1/' \
    -e 's/.*system([0-9a-f]* "\([A-Z]*\)").*/\1/' >"$work/calls"

# Before all that, the timer asked for ticks of 1 ms, and given them: at
# the default 15.6 ms every hold would run long by up to a tick.
grep -q "^$thread:Ret  winmm.timeBeginPeriod() retval=00000000 " "$work/relay" &&
  grep -q "^$thread:Call winmm.timeBeginPeriod(00000001) " "$work/relay" ||
  fail "timeBeginPeriod(1) was not called, or failed: $(grep -m2 'timeBeginPeriod' "$work/relay")"

expected=$work/expected
: >"$expected"
frames=0
for hold in ${SNOWMAN_HOLDS:?from the frame table}; do
  printf 'write\nsleep-%x\nCLS\n' "$hold" >>"$expected"
  frames=$((frames + 1))
done
printf 'PAUSE\ntimeEndPeriod-1\n' >>"$expected"
cmp -s "$expected" "$work/calls" ||
  fail "the calls, in order, are not write, Sleep, CLS for each frame, then PAUSE and timeEndPeriod(1):
$(diff "$expected" "$work/calls" | head -20)"
grep -q "^$thread:Ret  winmm.timeEndPeriod() retval=00000000 " "$work/relay" ||
  fail "timeEndPeriod(1) failed: $(grep -m2 'timeEndPeriod' "$work/relay")"
echo "$frames times write, Sleep, CLS, then PAUSE and the ticks given back"
