#!/bin/bash
# .ci/run as it reports: run in a copy of its folder, with every tool it
# calls stood in for by a small script of this check's (the package tools,
# cmake, ctest, clang-format, the programs and the emulator), case by case.
# A pass that fails, at building or testing, fails the run, whatever else
# passed, and the log says which; a test that failed says whether it fails
# again by itself; a played cross build must play the native build's rows,
# through the emulator its build found; a passing run says no FAILED, and
# each pass is headed with the compiler it was built with; a played
# build is built (the program alone) and played;
# at most two suites run at a time, the compilers' leaving out the Windows
# and package tests that the README's pass runs; no tool complains in the
# log of a file it was given, and nothing is written on its standard input
# (a terminal, where a maintainer runs it); a toolchain that names no CI
# pass stops the run; what is missing is installed (the log saying
# nothing of how it was looked for), and a
# foreign library whose pinned version has left the archive is brought in
# by the fallback, with the build machine's own brought up to it.
#   ci_check.sh SOURCE_DIR WORK_DIR
set -u
source=$1 work=$2
. "$(dirname "$0")/package/common.sh"

rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
stubs=$work/stubs
mkdir -p "$stubs"
# Each stub logs its words to calls.log; what it does is steered by the
# case's variables.
stub() {
  printf '#!/bin/bash\necho "$(basename "$0") $*" >>"$CALLS"\n%s\n' "$2" >"$stubs/$1"
  chmod +x "$stubs/$1"
}
stub apt-get 'if [ -n "${PINNED_GONE:-}" ] && [[ " $* " == *=* ]]; then exit 100; fi'
stub dpkg-query '
case "$*" in
  *Version*) echo 2.36-9 ;;
  *Status*)
    pkg=${!#}
    if [ -n "${NOTHING_INSTALLED:-}" ] || [[ " ${MISSING:-} " == *" $pkg "* ]]; then
      echo "dpkg-query: no packages found matching $pkg" >&2
      exit 1
    fi
    echo "install ok installed" ;;
esac'
stub dpkg '
case $1 in
  --print-architecture) echo amd64 ;;
  --print-foreign-architectures) printf "%s\n" ${FOREIGN:-} ;;
esac'
stub git 'exit 0'
stub clang-format 'if [ "${FORMAT_FAILS:-0}" = 1 ]; then echo "player/main.cc:1:1: error: code should be clang-formatted" >&2; exit 1; fi'
stub setsid '[ "$1" = -w ] && shift; exec "$@"'
# The emulator runs the cross build's program, which plays the native
# rows, or others where the case says so.
stub emulator 'exec "$@"'
stub cmake '
case $1 in
  -B)
    mkdir -p "$2"
    [ -z "${CXX:-}" ] || echo "CXX=$CXX for $2" >>"$CALLS"
    emulator=$STUBS/emulator
    [ -z "${NO_EMULATOR:-}" ] || emulator=
    echo "SNOWMAN_EMULATOR:INTERNAL=$emulator" >"$2/CMakeCache.txt"
    ;;
  --build)
    [[ " ${BUILD_FAILS:-} " == *" $2 "* ]] && exit 2
    rows="frame row\nprompt\n"
    [ "$2" != build ] && [ -n "${PLAYED_DIFFERS:-}" ] && rows="another row\n"
    printf "#!/bin/sh\nprintf \"$rows\"\n" >"$2/snowman" && chmod +x "$2/snowman"
    ;;
esac'
# A suite: a moment long, counted while it runs; it fails where the case
# says, and again by itself unless the case says it passes then.  As
# ctest's would, a suite whose tree was never built fails.
stub ctest '
dir=$2
if [ ! -x "$dir/snowman" ]; then
  echo "Could not find executable $dir/snowman"
  echo "0% tests passed, 1 tests failed out of 1"
  exit 8
fi
if [ "$1" = --test-dir ] && [ "${3:-}" = --rerun-failed ]; then
  echo "Errors while running CTest, again" >&2
  if [[ " ${FAILS_ONCE:-} " == *" $dir "* ]]; then exit 0; fi
  echo "	  1 - Some.Test (Failed)"
  exit 8
fi
mkdir -p "$dir/Testing/Temporary"
touch "$RUNNING/$dir"
ls "$RUNNING" | wc -l >>"$RUNNING.counts"
sleep 0.5
[[ " ${SLOW:-} " == *" $dir "* ]] && sleep 3
rm -f "$RUNNING/$dir"
if [[ " ${TESTS_FAIL:-} ${FAILS_ONCE:-} " == *" $dir "* ]]; then
  echo "1:Some.Test" >"$dir/Testing/Temporary/LastTestsFailed.log"
  # As ctest writes it: another test first, then the failed one, each
  # with its output between heading lines.
  # With SHORT_OUTPUT, each says one line alone.
  for test in Other.Test Some.Test; do
    said=("$test said 1" "$test said 2" "$test said 3" "$test said 4" "$test said 5"
      "$test said 6" "$test said 7" "$test said 8" "$test said 9")
    [ -n "${SHORT_OUTPUT:-}" ] && said=()
    printf "%s\n" "1/2 Testing: $test" "1/2 Test: $test" "Command: \"/bin/$test\"" \
      "Directory: /$test" "\"$test\" start time: now" "Output:" "----" "${said[@]}" \
      "what $test said" "<end of output>" "Test time = 0.00 sec" "----"
  done >"$dir/Testing/Temporary/LastTest.log"
  echo "0% tests passed, 1 tests failed out of 1"
  exit 8
fi
echo "100% tests passed, 0 tests failed out of 1"'

# One case: VARIABLE=value... for the stubs, then .ci/run in a fresh copy
# of its folder; its status and log are left in $status and $log.
run_case() {
  rm -rf "$work/repo" "$work/tmp" "$work/running" "$work/running.counts" "$work/calls.log" "$work/stdin"
  : >"$work/stdin"
  mkdir -p "$work/repo/.ci" "$work/repo/cmake" "$work/tmp" "$work/running"
  cp "$source/.ci/run" "$work/repo/.ci/run"
  cp "$source"/cmake/*-linux-*.cmake "$work/repo/cmake/"
  [ -z "${extra_toolchain:-}" ] || cp "$extra_toolchain" "$work/repo/cmake/"
  log=$work/log
  env "$@" PATH="$stubs:$PATH" STUBS="$stubs" CALLS="$work/calls.log" RUNNING="$work/running" \
    TMPDIR="$work/tmp" CI=true timeout -k 5 120 bash "$work/repo/.ci/run" 0<>"$work/stdin" >"$log" 2>&1
  status=$?
  # Its standard input, open for writing as a terminal a maintainer runs
  # it from is: nothing of it belongs there.
  [ ! -s "$work/stdin" ] || fail "$*: .ci/run wrote on its standard input: $(head -3 "$work/stdin")"
  [ "$status" -ne 124 ] || fail "$*: .ci/run did not end: $(tail -5 "$log")"
  [ -z "$(ls -A "$work/tmp")" ] || fail "$*: .ci/run left $(ls -A "$work/tmp") in TMPDIR"
  # bash's word on a command of the script's that it could not run.
  ! grep -qE "/\.ci/run: line [0-9]+: " "$log" ||
    fail "$*: bash reports errors in .ci/run: $(grep -E '/\.ci/run: line [0-9]+: ' "$log" | head -3)"
  # Nor a tool's complaint at a file it was given (cat at a pass's
  # marker that is not there, say).
  ! grep -qE ': (No such file or directory|Permission denied|Is a directory)$' "$log" ||
    fail "$case: a tool complains in the log: $(grep -E ': (No such file or directory|Permission denied|Is a directory)$' "$log" | head -3)"
}
says() { grep -qF -- "$1" "$log" || fail "$case: the log does not say \"$1\": $(tail -20 "$log")"; }
passes() { [ "$status" -eq 0 ] || fail "$case: exited $status: $(tail -20 "$log")"; }
fails() { [ "$status" -ne 0 ] || fail "$case: exited 0: $(tail -20 "$log")"; }
# At most two suites at a time, besides the README's own.
at_most_two_suites() {
  local max
  max=$(sort -n "$work/running.counts" | tail -1)
  [ "$max" -le 2 ] || fail "$case: $max suites ran at once"
}

# The toolchain files (their triplets) that say what CI does with them.
with_ci() { grep -l "^set(snowman_ci $1)\$" "$source"/cmake/*-linux-*.cmake | xargs -r -n1 basename -s .cmake; }
tested=$(with_ci tests | head -1)
last_tested=$(with_ci tests | tail -1)
played=$(with_ci played | head -1)
[ -n "$tested" ] && [ -n "$played" ] || fail "no toolchain file whose tests run, or none played"

case="every pass passes"
run_case
passes
says "every pass passed"
grep -q 'FAILED' "$log" && fail "$case: the log says FAILED: $(grep FAILED "$log")"
for heading in formatting "the README's test command" done; do says "=== $heading ("; done
# Formatting that passes says so, under its heading, where clang-format
# itself says nothing.
says "every C++ file as .clang-format has it"
# With everything installed, apt is not asked anything: no network needed.
grep -q '^apt-get' "$work/calls.log" && fail "$case: with nothing missing: $(grep '^apt-get' "$work/calls.log")"
# Each pass built with a compiler of its own is headed with that compiler.
grep -q '^CXX=' "$work/calls.log" || fail "$case: no pass set its compiler"
while read -r word _ dir; do
  compiler=${word#CXX=}
  grep -qF "=== ${compiler/-/ } (" "$log" ||
    fail "$case: $dir, built with $compiler, has no heading that names ${compiler/-/ }"
done < <(grep '^CXX=' "$work/calls.log")
grep -q 'Errors while running CTest, again' "$log" && fail "$case: ctest's own words in the log"
# A played build says what it played, under its own name; it is built
# and played only, with no tests configured or built.
says "$played: 2 rows, the same as the native build's"
grep "^cmake -B build-$played " "$work/calls.log" | grep -q -- '-DBUILD_TESTING=ON' &&
  fail "$case: the played build is configured with its tests: $(grep "^cmake -B build-$played " "$work/calls.log")"
grep -q "^cmake --build build-$played .*--target snowman" "$work/calls.log" ||
  fail "$case: the played build builds more than the program: $(grep "^cmake --build build-$played" "$work/calls.log")"
# Each pass is headed with what it is: the sanitizers by name, and each
# cross build by its triplet and its architecture, a played one as played.
says "=== AddressSanitizer and UndefinedBehaviorSanitizer ("
deb_arch() { sed -n 's/^set(snowman_deb_arch \(.*\))$/\1/p' "$source/cmake/$1.cmake"; }
for triplet in $(with_ci tests); do says "=== cross-built for $triplet ($(deb_arch "$triplet")) ("; done
for triplet in $(with_ci played); do says "=== cross-built for $triplet ($(deb_arch "$triplet")), played ("; done
at_most_two_suites
# The Windows build and the packages are checked once, in the README's
# pass, and a cross build checks its own: every other suite leaves out
# their tests, and only those.
cross_dirs=" $(for triplet in $(with_ci tests); do printf 'build-%s ' "$triplet"; done)"
others=0
while read -r dir options; do
  [ "$dir" = build ] || [[ "$cross_dirs" == *" $dir "* ]] && continue
  others=$((others + 1))
  pattern=$(sed -n 's/.* -E \([^ ]*\).*/\1/p' <<<" $options")
  [ -n "$pattern" ] || fail "$case: $dir's suite runs the Windows and package tests (ctest --test-dir $dir $options)"
  for test in Windows.ZipUnpackedPlaysUnderWine Package.Debian; do
    grep -qE -- "$pattern" <<<"$test" || fail "$case: $dir's suite runs $test (ctest --test-dir $dir $options)"
  done
  grep -qE -- "$pattern" <<<"Terminal.FramesDrawnInPlace" && fail "$case: $dir's suite leaves out more than the Windows and package tests: -E $pattern"
done < <(sed -n 's/^ctest --test-dir \([^ ]*\)\( .*\)\?$/\1 \2/p' "$work/calls.log" | grep -v -- '--rerun-failed')
[ "$others" -ge 3 ] || fail "$case: $others suites besides the README's and the cross builds', not one for each compiler"

case="the README's tests fail"
run_case TESTS_FAIL=build
fails
says "FAILED: the README's test command exited 8"
# The run exits as that command did, for whatever reads the status.
[ "$status" -eq 8 ] || fail "$case: exited $status, not the README's test command's 8"
says "FAILED: Some.Test (failed again by itself)"
says "--- Some.Test, the end of its output:"
# Its last eight lines, in order.
tail=$(grep -A8 -F -- "--- Some.Test, the end of its output:" "$log" | tail -n 8)
want=$(for n in 3 4 5 6 7 8 9; do echo "    Some.Test said $n"; done; echo "    what Some.Test said")
[ "$tail" = "$want" ] || fail "$case: the failure's last lines are not its output's last eight: $tail"
# Of the log ctest keeps, the failed test's own output alone.
for other in "Other.Test said" "Command: " "Directory: " "start time" "Output:" "Test time"; do
  grep -qF -- "$other" "$log" && fail "$case: the failure's lines take in \"$other\""
done

case="a failed test says one line"
run_case TESTS_FAIL=build SHORT_OUTPUT=1
fails
tail=$(grep -A2 -F -- "--- Some.Test, the end of its output:" "$log" | tail -n +2)
[ "$(head -1 <<<"$tail")" = "    what Some.Test said" ] && ! grep -q "^    " <<<"$(tail -n +2 <<<"$tail")" ||
  fail "$case: the failure's lines are not its output's one line: $tail"

case="clang++'s tests fail once"
run_case FAILS_ONCE=build-clang
fails
says "--- clang++: built in"
says "FAILED: Some.Test (passed when run again by itself)"
says "FAILED: see the passes above"
grep -q 'Errors while running CTest, again' "$log" && fail "$case: ctest's own words in the log"

# The first suite, a slow one, still runs when the second ends: the slot
# the second leaves is the one filled.
case="the first suite is the slowest"
# The processor time the runs so far have used, in milliseconds, as
# bash's times counts it for the processes it has waited for (user and
# system, each as 0m1.234s), in cpu_ms.  (In this shell: a subshell's
# times counts only its own.)
children_ms() {
  local user sys t whole
  times >"$work/times"
  read -r user sys < <(tail -1 "$work/times")
  cpu_ms=0
  for t in "$user" "$sys"; do
    t=${t%s}
    whole=${t#*m}
    cpu_ms=$((cpu_ms + 10#${t%%m*} * 60000 + 10#${whole%.*} * 1000 + 10#${whole#*.}))
  done
}
children_ms
cpu_before=$cpu_ms
run_case SLOW=build-clang
children_ms
cpu_used=$((cpu_ms - cpu_before))
passes
at_most_two_suites
# While the third suite waits some 3 s for a slot, the run sleeps: a run
# that looked for a slot without end would use about that much processor
# time, where the whole run otherwise uses some 0.5 s.
[ "$cpu_used" -lt 1500 ] ||
  fail "$case: the run used $cpu_used ms of processor time: it spun while a suite waited for a slot"

# The last suite to start, a slow one, is still running when every
# other pass is done: it is waited for all the same.
case="the last cross build's tests fail, slowly"
run_case TESTS_FAIL="build-$last_tested" SLOW="build-$last_tested"
fails
says "FAILED: see the passes above"

case="a cross build fails"
run_case BUILD_FAILS="build-$tested"
fails
says "the build failed after"
says "FAILED: see the passes above"

case="a played build plays other rows"
run_case PLAYED_DIFFERS=1
fails
says "FAILED: see the passes above"

case="a played build that fails"
run_case BUILD_FAILS="build-$played"
fails
says "FAILED: see the passes above"

case="a played build whose emulator was not found"
run_case NO_EMULATOR=1
fails
says "$played: the build found no emulator"

# A toolchain that does not say what CI does with it stops the run: a
# cross build CI would otherwise leave out in silence.
case="a toolchain names no CI pass"
extra_toolchain=$work/nowhere-linux-gnu.cmake
printf 'set(snowman_triplet nowhere-linux-gnu)\nset(snowman_deb_arch nowhere)\n' >"$extra_toolchain"
run_case
rm -f "$extra_toolchain"
extra_toolchain=
fails
says "cmake/nowhere-linux-gnu.cmake does not say what CI does with it"

case="the formatting is not clang-format's"
run_case FORMAT_FAILS=1
fails
grep -q '^cmake ' "$work/calls.log" && fail "$case: it went on to build"
# What clang-format says comes under the formatting's heading.
heading=$(grep -n '^=== formatting (' "$log" | cut -d: -f1)
complaint=$(grep -n 'code should be clang-formatted' "$log" | cut -d: -f1)
[ -n "$heading" ] && [ -n "$complaint" ] && [ "$heading" -lt "$complaint" ] ||
  fail "$case: clang-format's words are not under the formatting heading: $(head -5 "$log")"
grep -qF "every C++ file as .clang-format has it" "$log" &&
  fail "$case: the log says every file is formatted: $(head -5 "$log")"

case="tools are missing"
run_case MISSING="tmux g++-$tested"
passes
grep -qx 'apt-get update' "$work/calls.log" || fail "$case: no apt-get update"
grep -q '^apt-get install -y tmux g++-'"$tested"'$' "$work/calls.log" ||
  fail "$case: not installed as they should be: $(grep '^apt-get' "$work/calls.log")"
# What dpkg-query says of a package it does not have is not the log's.
grep -q 'no packages found' "$log" && fail "$case: the log has dpkg-query's words: $(grep 'no packages found' "$log")"

arch=$(sed -n 's/^set(snowman_deb_arch \([^)]*\))$/\1/p' "$source/cmake/$tested.cmake")
# With nothing installed, everything is asked for, by names apt knows
# (where this machine has apt's lists to ask).
case="nothing is installed"
run_case NOTHING_INSTALLED=1
passes
asked=$(sed -n 's/^apt-get install -y \([^-].*\)$/\1/p' "$work/calls.log" | head -1)
[ -n "$asked" ] || fail "$case: nothing installed: $(grep '^apt-get' "$work/calls.log")"
# Every package CONTRIBUTING lists for the tests is one CI installs.
needed=$(sed -n '/let them run/,/^Some checks/p' "$source/CONTRIBUTING.md" | grep '^- ' | grep -o '`[^`]*`' | tr -d '`')
[ -n "$needed" ] || fail "no list of the tests' packages found in CONTRIBUTING.md"
for package in $needed; do
  [[ " $asked " == *" $package "* ]] || fail "$case: CONTRIBUTING.md lists $package for the tests; .ci/run does not install it"
done
# (apt-cache policy names each package it knows on a line of its own.)
known=$(apt-cache policy $asked 2>/dev/null | sed -n 's/^\([^ ].*\):$/\1/p')
if [ -n "$known" ]; then
  for package in $asked; do
    grep -qxF "$package" <<<"$known" || fail "$case: .ci/run installs $package, which apt does not know"
  done
fi

case="the foreign libraries are missing, and their pinned version has gone"
run_case MISSING="libc6:$arch libstdc++6:$arch" PINNED_GONE=1
passes
grep -q "^dpkg --add-architecture $arch\$" "$work/calls.log" || fail "$case: $arch not added"
grep -q "libc6:$arch=2.36-9 libstdc++6:$arch=2.36-9" "$work/calls.log" ||
  fail "$case: not pinned to the build machine's version: $(grep '^apt-get' "$work/calls.log")"
grep -q '^apt-get install -y --only-upgrade libc6 libc6-dev libc-dev-bin libc-bin libstdc++6$' \
  "$work/calls.log" || fail "$case: the build machine's own not brought up: $(grep '^apt-get' "$work/calls.log")"
grep -q "^apt-get install -y --no-install-recommends libc6:$arch libstdc++6:$arch\$" \
  "$work/calls.log" || fail "$case: not installed unpinned: $(grep '^apt-get' "$work/calls.log")"

echo ".ci/run fails on every failed pass and says which, and installs what is missing"
