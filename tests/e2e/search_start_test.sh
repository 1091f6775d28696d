#!/usr/bin/env bash
# Where `quarvel --list` starts, and what it answers when it could search
# nothing: it searches the working directory itself, even one whose path
# cannot be passed, or says why it cannot and exits 2; it never lists a
# file outside where it starts.
source "$(dirname "$0")/lib.sh"

# Permissions stop root nowhere: as root the program runs as nobody, and an
# unreadable directory may still be entered by others (711); as anyone
# else the owner's own bits do it (311).
if [[ $(id -u) == 0 ]]; then
  as_other() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
  unreadable=711
else
  as_other() { "$@"; }
  unreadable=311
fi

# list DIR [ENV...] -- ARGS...: stdout, stderr and the exit code of
# `quarvel --list ARGS` run from DIR, one text.
list() {
  local dir=$1 envs=()
  shift
  while [[ $1 != -- ]]; do envs+=("$1"); shift; done
  shift
  (cd "$dir" && export "${envs[@]}" && as_other "$QUARVEL_BIN" --list "$@" 2>&1
    echo "code=$?")
}

root=$E2E_TMP/r
chmod 755 "$E2E_TMP"
mkdir -p "$root/p/locked/q" "$root/q" "$root/p/q" "$root/open/shut/sub"
touch "$root/q/root-q.txt" "$root/p/q/p-q.txt" "$root/p/locked/q/right.txt"
touch "$root/open/shut/in.txt" "$root/open/top.txt"
chmod -R a+rX "$root"

# The working directory below a directory that may not be passed: the
# process stands in it, so it is searched, and nothing above it.
chmod 644 "$root/p/locked"
check "a working directory whose path cannot be passed is searched itself" \
  "$(list "$root/p/locked/q" QUARVEL_DRIVES=C=$root -- '*.txt')" \
  "$root/p/locked/q/right.txt
code=0"
chmod 755 "$root/p/locked"

# The working directory removed: there is nothing to search, neither the
# root of its drive nor anything else, with a drive letter or without.
gone=$E2E_TMP/gone
mkdir "$gone"
for mask in '*.txt' 'C:*.txt'; do
  out=$(cd "$gone" && rmdir "$gone" && QUARVEL_DRIVES=C=$root "$QUARVEL_BIN" --list "$mask" 2>&1
    echo "code=$?")
  mkdir "$gone"
  check "a removed working directory, $mask" "$out" \
    "quarvel: cannot search the working directory: No such file or directory
code=2"
done
# A drive's root named in full is still searched from there.
out=$(cd "$gone" && rmdir "$gone" && QUARVEL_DRIVES=C=$root "$QUARVEL_BIN" --list 'C:\q\*.txt'
  echo "code=$?")
check "  but a mask with its directory is searched" "$out" "$root/q/root-q.txt
code=0"

# A start directory that may be entered but not read: nothing was
# searched, which is a failure; one below it that cannot be read is told,
# and the rest counts.
chmod "$unreadable" "$root/open/shut"
check "a start directory that cannot be read: 2" \
  "$(list "$root/open/shut" QUARVEL_DRIVES=C=$root -- '*.txt')" \
  "quarvel: cannot search $root/open/shut: Permission denied
code=2"
check "  below the start, only told" "$(list "$root/open" QUARVEL_DRIVES=C=$root -- '*.txt')" \
  "$root/open/top.txt
quarvel: cannot search $root/open/shut: Permission denied
code=0"
chmod 755 "$root/open/shut"

# Too few descriptors to read a file's text: nothing was searched. (How
# few is too few depends on the descriptors the caller left open.)
for limit in 6 8; do
  out=$(cd "$root/q" && ulimit -n $limit && QUARVEL_DRIVES=C=$root "$QUARVEL_BIN" --list \
    --containing x '*.txt' 2>&1; echo "code=$?")
  check_contains "ulimit -n $limit with --containing: 2" "$out" "code=2"
  check_contains "  and why" "$out" "too many open files: the limit of $limit open files leaves too few"
done

e2e_finish
