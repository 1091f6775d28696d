#!/usr/bin/env bash
# A tree 60,000 levels deep is searched like any other: the walk has no
# recursion, so its depth is bounded only by the file system, and the
# program stays alive with its terminal in order.
source "$(dirname "$0")/lib.sh"

e2e_big_dir
tree=$E2E_BIG/deep
mkdir -p "$tree"
e2e_deep_tree "$tree" 60000 20000 LEVEL.TXT BOTTOM.TXT

e2e_start 80 25 "QUARVEL_DRIVES=C=$tree"
e2e_open_finder
e2e_type 'C:\*.TXT'
e2e_keys Enter
e2e_wait_for "# Records:    4 " 60
check_contains "the deepest file is listed first" "$(e2e_row 9)" "BOTTOM.TXT"
check_contains "its directory is a long one" "$(e2e_row 9)" "C:\\d\\d\\d\\d\\d"
check_contains "the level files follow" "$(e2e_row 10)" "LEVEL.TXT"
check "no message box" "$(e2e_screen | grep -c 'Could not search')" "0"
# Every directory keeps only its own name: all of the chain's 180,004
# entries (its points and its directories) are listed on the default heap.
e2e_keys BTab End  # back to the mask, from the list
for ((i = 0; i < 44; i++)); do e2e_keys BSpace; done
e2e_type 'C:\*.*'
e2e_keys Enter
e2e_wait_for "# Records: 180k" 120
# The live count gets there before the search has ended.
e2e_wait_gone "Searching" 60
check "no memory message" "$(e2e_screen | grep -c 'Out of memory')" "0"
check_contains "the first point entry, in the first level" "$(e2e_row 9)" ".            "
check_contains "its directory" "$(e2e_row 9)" " C:\\d\\ "
e2e_keys Escape
e2e_wait_gone "File Mask:"
e2e_keys M-x
check "exit code" "$(e2e_wait_exit 10)" "0"
check "terminal back in normal mode" "$(e2e_modes)" "0 0"
e2e_finish
