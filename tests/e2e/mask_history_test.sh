#!/usr/bin/env bash
# The mask history's file as the program finds it at start: a pipe there
# must not hold the program up, a link to the terminal must not read the
# keys typed, and neither is replaced when a search is saved in the history.
source "$(dirname "$0")/lib.sh"

tree=$E2E_TMP/tree
mkdir -p "$tree" "$E2E_TMP/state/quarvel"
touch "$tree/a.txt"
cd "$tree"
masks=$E2E_TMP/state/quarvel/masks

for kind in pipe terminal; do
  rm -f "$masks"
  if [[ $kind == pipe ]]; then
    mkfifo "$masks"
  else
    ln -s /dev/tty "$masks"
  fi
  # The program comes up and takes keys; only then may its keys be typed.
  e2e_start "QUARVEL_DRIVES=C=$tree"
  check_contains "with a $kind as the history: the desktop comes up" "$(e2e_row 24)" "Alt-X Exit"
  e2e_open_finder
  e2e_keys C-y
  e2e_type '*.txt'
  e2e_keys Enter
  e2e_wait_for "# Records:    1 "
  e2e_keys Escape
  e2e_wait_gone "File Mask:"
  e2e_keys M-x
  check "with a $kind: exit code" "$(e2e_wait_exit)" "0"
  if [[ $kind == pipe ]]; then
    check "the pipe is still a pipe" "$(stat -c %F "$masks")" "fifo"
  else
    check "the link is still the link" "$(readlink "$masks")" "/dev/tty"
  fi
  e2e_new_server
done
e2e_finish
