#!/usr/bin/env bash
# NO_COLOR set and not empty: the screen draws in reverse and bold video
# alone, with no colour sent to the terminal; unset, it has its colours.
source "$(dirname "$0")/lib.sh"

# The colour parameters of the SGR sequences on the pane (30-37, 38, 40-47,
# 48, 90-97, 100-107), one a line.
colours() {
  e2e_tmux capture-pane -e -p | perl -ne 'while (/\e\[([0-9;]*)m/g) {
    for (split /;/, $1) { print "$_\n" if /^(3[0-8]|4[0-8]|9[0-7]|10[0-7])$/ } }' | sort -u
}

mkdir -p "$E2E_TMP/tree" && touch "$E2E_TMP/tree/a.txt" "$E2E_TMP/tree/b.txt"
cd "$E2E_TMP/tree"
E2E_ARGS="'*.txt'" e2e_start NO_COLOR=1
e2e_wait_for "b.txt"
sleep 0.3  # the list has the focus
check "no colour with NO_COLOR" "$(colours)" ""
screen=$(e2e_tmux capture-pane -e -p)
# (as tmux writes it: reverse on, then the default colours)
check_contains "the chosen line in reverse video" "$screen" $'\e[0;7m\e[39m\e[49m a.txt'
check_contains "the other in normal video" "$screen" $'\e[0m\e[39m\e[49m b.txt'
e2e_keys Escape
e2e_wait_gone "# Records:"
e2e_keys M-x
check "exit code" "$(e2e_wait_exit)" "0"

e2e_new_server
E2E_ARGS="'*.txt'" e2e_start NO_COLOR=
e2e_wait_for "b.txt"
check_contains "an empty NO_COLOR keeps the colours" "$(colours | tr '\n' ' ')" "4"
e2e_keys Escape
e2e_wait_gone "# Records:"
e2e_keys M-x
check "exit code" "$(e2e_wait_exit)" "0"
e2e_finish
