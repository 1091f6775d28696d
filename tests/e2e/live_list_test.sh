#!/usr/bin/env bash
# The list while a long search runs: rows show before the count settles,
# sorted, with a "+" in the counter and the count on the status line; F3
# views a listed file meanwhile and Esc comes back to the list, which is
# still growing; at the end the status line says the search is complete and
# the counter shows the whole count.
source "$(dirname "$0")/lib.sh"

e2e_big_dir
tree=$E2E_BIG/live
mkdir -p "$tree"
# A narrow deep tree is walked one level after another, so its search lasts
# whatever the number of cores: 150,000 levels, a match every 100.
e2e_deep_tree "$tree" 150000 100 'F%d.TXT'

e2e_start 80 25 "QUARVEL_DRIVES=C=$tree"
e2e_open_finder
e2e_type 'C:\*.TXT'
e2e_keys Enter
# Rows come while the search runs, in the list's order.
e2e_wait_for "F1000.TXT" 10
# The status line names the search once it has run a moment (rows may
# show before that), and from then on with its count.
e2e_wait_for "Searching C:\\*.TXT: " 10
status=$(e2e_row 24)
check_contains "the status line names the running search" "$status" "Searching C:\\*.TXT: "
check_contains "the counter says the list grows" "$(e2e_counter)" "+"
check_contains "the first row is the first in order" "$(e2e_row 9)" "F100.TXT     "
check_contains "then F1000" "$(e2e_row 10)" "F1000.TXT    "
first=$(sed -E 's/.*: ([0-9]+) found.*/\1/' <<<"$status")

# F3 on a listed file during the search, then back to the running list.
e2e_keys Tab
e2e_keys F3
e2e_wait_for "═ F100.TXT ═" 5
check_contains "the viewer over the finder" "$(e2e_row 1)" "F100.TXT"
e2e_keys Escape
e2e_wait_for "File Mask:" 5
# The finder's status line comes back with the search's next count.
e2e_wait_for "Searching C:\\*.TXT: " 5
check_contains "still searching after the viewer" "$(e2e_row 24)" "Searching C:\\*.TXT: "
e2e_wait_for "Search complete: 1500 found" 60
check "the count settled after the rows came" "$((first < 1500))" "1"
e2e_wait_for "# Records: 1500 " 5
check "the whole count" "$(e2e_counter)" "# Records: 1500 "
check_contains "still in order at the end" "$(e2e_row 9)" "F100.TXT     "
e2e_keys Escape
e2e_wait_gone "File Mask:"
e2e_keys M-x
check "exit code" "$(e2e_wait_exit 10)" "0"
e2e_finish
