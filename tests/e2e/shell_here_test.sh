#!/usr/bin/env bash
# From a line of the list: Ctrl+O runs the shell in the file's directory
# and `exit` brings the finder back with its list as it was; Ctrl+Ins puts
# the file's host path on the terminal's clipboard (tmux keeps it).
source "$(dirname "$0")/lib.sh"

tree=$E2E_TMP/tree
mkdir -p "$tree/docs/deep"
touch "$tree/a.txt" "$tree/docs/deep/b.txt"
cd "$tree"
E2E_ARGS="'*.txt'" e2e_start "QUARVEL_DRIVES=C=$tree" COMSPEC=/bin/sh "PS1='$ '"
e2e_wait_for "b.txt"
e2e_tmux set-option -g set-clipboard on >/dev/null

# The second line: b.txt in docs/deep.
e2e_keys Down
sleep 0.3
list_before=$(e2e_row 9)$(e2e_row 10)
e2e_keys C-o
e2e_wait_for "Type exit to return..."
e2e_type 'pwd'
e2e_keys Enter
e2e_wait_for "$tree/docs/deep"
check_contains "the shell stands in the file's directory" "$(e2e_screen)" $'\n'"$tree/docs/deep"
e2e_type 'exit'
e2e_keys Enter
e2e_wait_for "# Records:"
check "the list is as it was" "$(e2e_row 9)$(e2e_row 10)" "$list_before"
check_contains "the finder stands where it stood" "$(e2e_row 5)" " C:\\ "

e2e_keys C-IC
e2e_wait_for "Sent to the termina"
# The status line says what was done; a path too long for it keeps its end,
# the file.
check_contains "the status line says so" "$(e2e_row 24)" "Sent to the termina"
check_contains "  down to the file" "$(e2e_row 24)" "/docs/deep/b.txt "
check "the terminal's clipboard holds the path" "$(e2e_tmux show-buffer 2>/dev/null)" \
  "$tree/docs/deep/b.txt"
# Ctrl+K, for keyboards without an Insert key, does the same.
e2e_tmux set-buffer "nothing yet"
e2e_keys Up C-k
for ((i = 0; i < 100; i++)); do
  [[ $(e2e_tmux show-buffer 2>/dev/null) == "$tree/a.txt" ]] && break
  sleep 0.05
done
check "Ctrl+K sends the path too" "$(e2e_tmux show-buffer 2>/dev/null)" "$tree/a.txt"
e2e_keys Escape
e2e_wait_gone "# Records:"
e2e_keys M-x
check "exit code" "$(e2e_wait_exit)" "0"
e2e_finish
