#!/usr/bin/env bash
# A terminal that changes its size: everything is laid out again and drawn
# at the new size, an open dialog included.
source "$(dirname "$0")/lib.sh"

e2e_start
e2e_keys M-a Enter
e2e_wait_for "Oxlenby"
e2e_tmux resize-window -x 100 -y 30
for _ in $(seq 40); do
  [[ $(e2e_screen | wc -l) == 30 && $(e2e_row 29) == *"F10 Menu"* ]] && break
  sleep 0.05
done
check_contains "status line on the new last row" "$(e2e_row 29)" "  Alt-X Exit  F10 Menu"
check_contains "menu bar" "$(e2e_row 0)" "  About  File"
check "desktop reaches the new right edge" "$(e2e_row 15 | tail -c 4)" "▒"
check_contains "the box is still up" "$(e2e_screen)" "Oxlenby"
e2e_keys Escape
e2e_wait_gone "Oxlenby"
e2e_tmux resize-window -x 80 -y 25
for _ in $(seq 40); do
  [[ $(e2e_row 24) == *"F10 Menu"* ]] && break
  sleep 0.05
done
check_contains "status line back on row 24" "$(e2e_row 24)" "  Alt-X Exit  F10 Menu"
e2e_keys M-x
check "exit code" "$(e2e_wait_exit)" "0"
e2e_finish
