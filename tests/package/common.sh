# What the package checks share.  Sourced, not run.

fail() {
  echo "$*"
  exit 1
}

# Skips the check (exit 77) unless every tool named is installed.
needs() {
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "skipped: needs $tool"
      exit 77
    fi
  done
}

# Plays the build's program and the packaged one (through the target's
# emulator, given after them) and checks that they show the same rows,
# as many as the frame table has (SNOWMAN_ROWS_PLAYED, which the test's
# environment takes from cmake/frame_table.cmake).
#   plays_as_the_build BUILT_PROGRAM PACKAGED_PROGRAM WORK_DIR [EMULATOR...]
plays_as_the_build() {
  built=$1 packaged=$2 scratch=$3
  shift 3
  # In a session of their own, with no controlling terminal: neither may
  # find the terminal the tests were started from and wait for a key there.
  setsid -w "$@" "$built" </dev/null >"$scratch/expected"
  setsid -w "$@" "$packaged" </dev/null >"$scratch/rows"
  status=$?
  [ "$status" -eq 0 ] || fail "the packaged program exited $status"
  cmp -s "$scratch/expected" "$scratch/rows" || fail "the packaged program plays other rows"
  [ "$(wc -l <"$scratch/rows")" -eq "${SNOWMAN_ROWS_PLAYED:?from the frame table}" ] ||
    fail "$(wc -l <"$scratch/rows") rows, not the frame table's $SNOWMAN_ROWS_PLAYED"
}
