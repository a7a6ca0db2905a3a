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
  # Each may write 32 MB at most (a run writes a few kilobytes): one that
  # writes without end is stopped there, rather than filling the disk.
  (ulimit -f 65536 && exec setsid -w "$@" "$built") </dev/null >"$scratch/expected"
  (ulimit -f 65536 && exec setsid -w "$@" "$packaged") </dev/null >"$scratch/rows"
  status=$?
  [ "$status" -eq 0 ] || fail "the packaged program exited $status"
  cmp -s "$scratch/expected" "$scratch/rows" || fail "the packaged program plays other rows"
  [ "$(wc -l <"$scratch/rows")" -eq "${SNOWMAN_ROWS_PLAYED:?from the frame table}" ] ||
    fail "$(wc -l <"$scratch/rows") rows, not the frame table's $SNOWMAN_ROWS_PLAYED"
}

# Copies the source tree's files as they are, uncommitted changes and all,
# to DEST: those git tracks where it is a checkout, with git's own folder;
# otherwise every file but the build folders' (build*).
#   copy_source SOURCE_DIR DEST
copy_source() {
  mkdir -p "$2" || return 1
  if git -C "$1" rev-parse --git-dir >/dev/null 2>&1; then
    (cd "$1" && git ls-files -z |
      xargs -0 -I{} sh -c '[ ! -e "$1" ] || cp -a --parents "$1" "$2"' sh {} "$2") &&
      cp -a "$(git -C "$1" rev-parse --absolute-git-dir)" "$2/.git"
  else
    (cd "$1" && find . -path './build*' -prune -o -type f -print0 |
      xargs -0 -I{} cp -a --parents {} "$2")
  fi
}

# A folder that any user can reach, for what another user must read or
# write: the build's own may sit in one that only its owner can enter.
# Its path is printed; the caller removes it.
open_folder() {
  # (Not under TMPDIR, which the tests point into the build tree.)
  dir=$(mktemp -d "/tmp/snowman-$1.XXXXXX") && chmod 755 "$dir" && echo "$dir"
}

# The words that run a command as another user (uid and gid 65534), for
# a check run as root; nothing where it is not root or cannot switch.
another_user() {
  if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null 2>&1; then
    # (With TMPDIR in /tmp: the tests point theirs into the build tree,
    # which that user may not reach.)
    echo "setpriv --reuid=65534 --regid=65534 --clear-groups env TMPDIR=/tmp"
  fi
}

# Fails if any text the package carries still holds a @VAR@ that the build
# should have filled in: every file under ROOT (compressed ones read
# through gzip; a binary file's bytes are not text), and the texts given
# after it (fields, the changelog, as the package manager shows them).
#   all_filled_in ROOT [TEXT_FILE...]
all_filled_in() {
  root=$1
  shift
  left=$(find "$root" -type f | while read -r file; do
    case $file in
      *.gz) gzip -dc "$file" ;;
      *) cat "$file" ;;
    esac | grep -IEo '@[A-Za-z_][A-Za-z0-9_]*@' | sed "s|^|${file#"$root"}: |"
  done)
  for text in "$@"; do
    left="$left
$(grep -Eo '@[A-Za-z_][A-Za-z0-9_]*@' "$text" | sed "s|^|$(basename "$text"): |")"
  done
  left=$(echo "$left" | sed '/^$/d')
  [ -z "$left" ] || fail "left as the template had them, not filled in by the build: $left"
}

# A setting CPack was given, as the build wrote it in BUILD's
# CPackConfig.cmake.
#   cpack_setting BUILD NAME
cpack_setting() { sed -n "s/^set($2 \"\\(.*\\)\")\$/\\1/p" "$1/CPackConfig.cmake"; }
