#!/usr/bin/env bash
# A terminal that grows while the heap is nearly gone: the program keeps its
# old screen, says that memory ran out, and goes on; the terminal is left in
# its normal mode at the end. A terminal too big for the heap from the start
# is refused with one line instead of a blank screen.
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

e2e_new_server
e2e_tmux -f /dev/null new-session -d -x 300 -y 100 \
  "env TERM=xterm-256color QUARVEL_HEAP=256K '$QUARVEL_BIN' 2>'$E2E_TMP/err'; echo \$? > '$E2E_TMP/exit'; sleep 600"
E2E_SOCKETS+=("$E2E_SOCKET")
check "no room for the first screen: code" "$(e2e_wait_exit)" "1"
check "no room for the first screen: why" "$(cat "$E2E_TMP/err")" \
  "quarvel: not enough memory for a screen of 300 by 100 (see QUARVEL_HEAP)"
check "no room for the first screen: terminal in normal mode" "$(e2e_modes)" "0 0"
e2e_finish
