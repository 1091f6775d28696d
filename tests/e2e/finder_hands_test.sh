#!/usr/bin/env bash
# The finder under the user's hands: the keys act on the results as soon as
# a search shows them, the status line names the finder's keys, and Alt+X
# ends the program from inside the finder as it does on the desktop.
source "$(dirname "$0")/lib.sh"
export LC_ALL=C.UTF-8  # substrings below count characters, not bytes

tree=$E2E_TMP/tree
mkdir -p "$tree/SRC/LIB" "$tree/WORK"
printf '%0100d' 0 >"$tree/SRC/main.c"
printf 'int list;\n' >"$tree/SRC/LIB/list.c"
TZ=UTC touch -d "2021-03-04 05:06" "$tree/SRC/main.c" "$tree/SRC/LIB/list.c"
cd "$tree/WORK"

# The first N characters of row R.
row_start() { local row; row=$(e2e_row "$1"); echo "${row:0:$2}"; }

# The finder's status line, and F3 straight after a search: the list has
# the focus, on its first line.
E2E_ARGS="'C:\\SRC\\*.c'" e2e_start TZ=UTC "QUARVEL_DRIVES=C=$tree"
e2e_wait_for "# Records:    2 "
check "the finder's keys" "$(e2e_row 24 | cut -c1-68)" \
  " F1 Help F2 Save F3 View F4 Edit Ctrl+S Order Ctrl+K Copy Alt-X Exit"
e2e_keys F3
e2e_wait_for "int list;"
check_contains "F3 views the first line" "$(e2e_row 1)" "list.c"
check_contains "the desktop's keys over the finder" "$(e2e_row 24)" "  Alt-X Exit  F10 Menu"
e2e_keys Escape
e2e_wait_gone "int list;"
check_contains "back in the finder" "$(e2e_row 24)" " F1 Help F2 Save"

# Space straight after a search: the first line's Information window,
# active above the finder; Esc closes it first, then the finder.
e2e_keys Space
e2e_wait_for "Size: 10 bytes"
check_contains "the window is active" "$(e2e_screen)" "╔═[■]══ Information"
check_contains "the finder behind it is not" "$(e2e_row 5)" "┌─"
e2e_keys Escape
e2e_wait_gone "Information"
check_contains "Esc closed the window, not the finder" "$(e2e_row 5)" "╔═[■]"

# The filter: typed in the list, edited and cleared, the finder open.
e2e_type "ma"
e2e_wait_for "Filter:      ma"
check_contains "the filter narrows the list" "$(e2e_row 9)" "main.c"
check "one line left" "$(e2e_screen | grep -c 'list.c')" "0"
check_contains "the counter says how many of how many" "$(e2e_row 17)" "# 1 of 2"
check_contains "the title names the filter" "$(e2e_row 5)" 'C:\SRC [filter "ma"]'
e2e_keys BSpace BSpace
e2e_wait_gone "Filter:"
check_contains "edited away, both lines again" "$(e2e_row 10)" "main.c"
check_contains "and the counter" "$(e2e_row 17)" "# Records:    2 "
e2e_type "LIST"
e2e_wait_for "Filter:      LIST"
check_contains "letters in either case" "$(e2e_row 9)" "list.c"
e2e_keys Escape
e2e_wait_gone "Filter:"
check_contains "Esc cleared the filter, the finder open" "$(e2e_row 7)" "File Mask:"
check_contains "the whole list again" "$(e2e_row 10)" "main.c"

# Alt+X from inside the finder, with the viewer above it: the program ends
# with 0, and the mask searched is in the history written for the next run.
e2e_keys F3
e2e_wait_for "int list;"
e2e_keys M-x
check "Alt+X inside the finder" "$(e2e_wait_exit)" "0"
check "the history written" "$(cat "$E2E_TMP/state/quarvel/masks")" 'C:\SRC\*.c'

# F10 opens the menu from the finder, and its Exit ends the program.
e2e_new_server
E2E_ARGS="'C:\\SRC\\*.c'" e2e_start TZ=UTC "QUARVEL_DRIVES=C=$tree"
e2e_wait_for "# Records:    2 "
e2e_keys F10 Right Down
e2e_wait_for "Find File..."
e2e_keys x
check "File, Exit inside the finder" "$(e2e_wait_exit)" "0"

# At 200x50 the finder opens at its own size with the list's own lines;
# zoomed (F5) it fills the desktop, and its list stands in columns under a
# header: the sizes right-aligned in bytes, <DIR> for a directory.
mkdir "$tree/SRC/old.c"
TZ=UTC touch -d "2021-03-04 05:06" "$tree/SRC/old.c"
e2e_new_server
E2E_ARGS="'C:\\SRC\\*.c'" e2e_start 200 50 TZ=UTC "QUARVEL_DRIVES=C=$tree"
e2e_wait_for "# Records:    3 "
check_contains "the list's own line at the finder's own size" "$(e2e_screen)" \
  "list.c       03/04/2021 05:06 C:\\SRC\\LIB\\"
e2e_keys F5
e2e_wait_for "Directory"
check "zoomed: the finder fills the desktop" "$(row_start 1 5)" "╔═[■]"
check "the header" "$(row_start 4 46)" "║  Name     Size  Date       Time   Directory "
check "a file's size" "$(row_start 5 50)" "║  list.c     10  03/04/2021 05:06  C:\\SRC\\LIB\\   "
check "the larger one" "$(row_start 6 50)" "║  main.c    100  03/04/2021 05:06  C:\\SRC\\       "
check "a directory" "$(row_start 7 50)" "║  old.c   <DIR>  03/04/2021 05:06  C:\\SRC\\       "
# The filter at 200x50, over the columns.
e2e_type "c d"
e2e_wait_for "Filter:      c d"
# The name column is as wide as the names on show.
check "filtered to the directory" "$(row_start 5 50)" "║  old.c  <DIR>  03/04/2021 05:06  C:\\SRC\\        "
check_contains "the counter" "$(e2e_screen)" "# 1 of 3"
e2e_keys Escape
e2e_wait_gone "Filter:"
check_contains "cleared" "$(e2e_screen)" "# Records:    3 "
e2e_keys M-x
check "Alt+X from the zoomed finder" "$(e2e_wait_exit)" "0"

# The next run opens the finder zoomed, as the last one was left.
e2e_new_server
e2e_start 200 50 TZ=UTC "QUARVEL_DRIVES=C=$tree"
e2e_open_finder
check "the next run's finder is zoomed" "$(row_start 1 5)" "╔═[■]"
e2e_keys F5
e2e_wait_gone "Directory"
e2e_keys Escape
e2e_wait_gone "File Mask:"
e2e_keys M-x
check "exit code" "$(e2e_wait_exit)" "0"
check "left at its own size for the next run" "$(cat "$E2E_TMP/state/quarvel/finder")" "normal"

e2e_finish
