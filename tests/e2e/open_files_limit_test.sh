#!/usr/bin/env bash
# The search under a low limit on open files: with `ulimit -n 16` a tree of
# 2,000 directories and 20,000 matches is listed whole, with no directory
# left out; with a limit that leaves the search no descriptor at all, the
# program says so in plain words and lists nothing.
source "$(dirname "$0")/lib.sh"

e2e_big_dir
tree=$E2E_BIG/tree
mkdir -p "$tree"
(cd "$tree" && for d in $(seq 0 1999); do
  dir=D$((d % 40))/S$d
  mkdir -p "$dir"
  touch "$dir"/F{1..10}.TXT
done)

search() {
  e2e_open_finder
  e2e_keys C-a C-k
  e2e_type 'C:\*.TXT'
  e2e_keys Enter
}

E2E_PREFIX="ulimit -n 16; " e2e_start "QUARVEL_DRIVES=C=$tree"
search
e2e_wait_for "# Records: 20000 " 30
check "no box: nothing was left out" "$(e2e_screen | grep -c 'could not be searched\|Too many')" "0"
e2e_keys Escape
e2e_wait_gone "# Records:"
e2e_keys M-x
check "exit code" "$(e2e_wait_exit)" "0"

# What the program holds at start leaves nothing below 9.
e2e_new_server
E2E_PREFIX="ulimit -n 9; " e2e_start "QUARVEL_DRIVES=C=$tree"
search
e2e_wait_for "Too many open files" 10
check_contains "said in plain words" "$(e2e_screen)" "the limit of 9 open files leaves too few"
check_contains "nothing listed" "$(e2e_screen)" "# Records:    0 "
e2e_finish
