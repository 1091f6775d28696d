#!/usr/bin/env bash
# A tree 60,000 levels deep is searched like any other: the walk has no
# recursion, so its depth is bounded only by the file system, and the
# program stays alive with its terminal in order.
source "$(dirname "$0")/lib.sh"

# In memory where there is room: such a tree is slow to remove from a disk.
base=$E2E_TMP
[[ -w /dev/shm ]] && base=$(mktemp -d /dev/shm/quarvel-e2e-XXXXXX)
tree=$base/deep
mkdir -p "$tree"
trap 'rm -rf "$base" "$E2E_TMP"; e2e_tmux kill-server >/dev/null 2>&1 || true' EXIT
# No path that long can be named: made one level at a time.
perl -e 'chdir $ARGV[0] or die; for my $i (1 .. 60000) {
  if ($i % 20000 == 0) { open(my $f, ">", "LEVEL.TXT") or die; close $f }
  mkdir "d" or die; chdir "d" or die }
  open(my $f, ">", "BOTTOM.TXT") or die; close $f' "$tree"

e2e_start 80 25 "QUARVEL_DRIVES=C=$tree"
e2e_keys M-f
e2e_wait_for "Find File..."
e2e_keys Enter
e2e_wait_for "File Mask:"
e2e_type 'C:\*.TXT'
e2e_keys Enter
e2e_wait_for "# Records:    4" 60
check_contains "the deepest file is listed first" "$(e2e_row 9)" "BOTTOM.TXT"
check_contains "its directory is a long one" "$(e2e_row 9)" "C:\\d\\d\\d\\d\\d"
check_contains "the level files follow" "$(e2e_row 10)" "LEVEL.TXT"
check "no message box" "$(e2e_screen | grep -c 'Could not search')" "0"
e2e_keys Escape
e2e_wait_gone "File Mask:"
e2e_keys M-x
check "exit code" "$(e2e_wait_exit 10)" "0"
check "terminal back in normal mode" "$(e2e_modes)" "0 0"
e2e_finish
