#!/usr/bin/env bash
# A terminal that grows while the heap is nearly gone: the program keeps its
# old screen, says that memory ran out, and goes on; the terminal is left in
# its normal mode at the end.
source "$(dirname "$0")/lib.sh"

e2e_start QUARVEL_HEAP=300K
e2e_tmux resize-window -x 300 -y 100
e2e_wait_for "Not enough memory" 10
check_contains "the old status line stays" "$(e2e_row 24)" "  Alt-X Exit  F10 Menu"
e2e_keys Enter
e2e_wait_gone "Not enough memory"
e2e_keys M-x
check "exit code" "$(e2e_wait_exit)" "0"
check "terminal back in normal mode" "$(e2e_modes)" "0 0"
e2e_finish
