#!/usr/bin/env bash
# The finder as a user meets it: File, Find File..., a mask, the sorted list,
# Information windows by keys and by a double click, a second dialog that
# remembers the last search,
# and the mouse on the List button, the close icon and the wheel.
source "$(dirname "$0")/lib.sh"
export LC_ALL=C.UTF-8  # substrings below count characters, not bytes

tree=$E2E_TMP/tree
mkdir -p "$tree/WORK" "$tree/SRC/LIB" "$tree/GEN"
printf '%0100d' 0 >"$tree/SRC/main.c"
printf 'x' >"$tree/SRC/util.c"
printf 'yy' >"$tree/SRC/LIB/util.c"
: >"$tree/SRC/LIB/list.c"
: >"$tree/WORK/todo.txt"
for i in 01 02 03 04 05 06 07 08 09 10 11 12; do : >"$tree/GEN/h$i.h"; done
TZ=UTC touch -d "2021-03-04 05:06" "$tree/SRC/main.c" "$tree/SRC/util.c" \
  "$tree/SRC/LIB/list.c" "$tree/GEN/"*.h
TZ=UTC touch -d "2022-11-30 17:45" "$tree/SRC/LIB/util.c"

# The dialog stands at column 9, row 5 of the 80x25 screen: its list on rows
# 9 to 15, the buttons and the counter on row 17. The Information windows
# take columns 52 to 79, rows 3 to 18.
list_row() { # N: the text of list line N on the screen, without trailing blanks
  local row
  row=$(e2e_row $((9 + $1)))
  row=${row:12:56}
  echo "${row%"${row##*[! ]}"}"
}
# The seven visible lines; blank ones at the end vanish in $(...).
list_rows() { local i; for ((i = 0; i < 7; i++)); do list_row "$i"; done; }
info_row() { local row; row=$(e2e_row "$1"); echo "${row:52:28}"; }
# A double click: two presses and releases in one go, well inside the
# double-click time.
double_click() {
  local p=$'\e'"[<0;$(($1 + 1));$(($2 + 1))"
  e2e_tmux send-keys -l "${p}M${p}m${p}M${p}m"
}
wheel_down() { e2e_tmux send-keys -l $'\e'"[<65;$(($1 + 1));$(($2 + 1))M"; }

# The program starts in C:\WORK.
cd "$tree/WORK"
e2e_start TZ=UTC "QUARVEL_DRIVES=C=$tree"

e2e_open_finder
check_contains "title is the current directory" "$(e2e_row 5)" " C:\\WORK "
check_contains "default mask" "$(e2e_row 7)" "File Mask:   *.txt  "
check "blank counter" "$(e2e_counter)" "# Records:      "

# Typing replaces the selected mask; Enter lists.
e2e_type 'C:\SRC\*.c'
e2e_keys Enter
e2e_wait_for "# Records:    4 "  # the counter comes last
check "list sorted by name, then newest first" "$(list_rows)" \
  "list.c       03/04/2021 05:06 C:\\SRC\\LIB\\
main.c       03/04/2021 05:06 C:\\SRC\\
util.c       11/30/2022 17:45 C:\\SRC\\LIB\\
util.c       03/04/2021 05:06 C:\\SRC\\"
check_contains "title follows the searched directory" "$(e2e_row 5)" " C:\\SRC "
check "count" "$(e2e_counter)" "# Records:    4 "

# The list has the focus after the search: Down to its second line, Space:
# its Information window, active above the finder.
e2e_keys Down Space
e2e_wait_for "Size: 100 bytes"
check "information: name" "$(info_row 6)" "║    main.c                ║"
check "information: directory" "$(info_row 8)" "║    C:\\SRC\\               ║"
check "information: date" "$(info_row 10)" "║    03/04/2021 05:06      ║"
check "information: size" "$(info_row 12)" "║    Size: 100 bytes       ║"

# A double click on the first line (the click goes back to the finder)
# opens another, in front.
double_click 20 9
e2e_wait_for "Size: 0 bytes"
check "double click: name" "$(info_row 6)" "║    list.c                ║"
check "double click: directory" "$(info_row 8)" "║    C:\\SRC\\LIB\\           ║"

# F6 goes back to the finder, Esc closes it; the Information windows stay.
e2e_keys F6 Escape
e2e_wait_gone "File Mask:"
e2e_wait_for "╔═[■]══ Information"
check "information stays, now active" "$(info_row 3)" "╔═[■]══ Information ═══════╗"
check "information stays: name" "$(info_row 6)" "║    list.c                ║"

# A second Find File shows the last search again: its mask, title, list
# and count.
e2e_keys M-f Enter
e2e_wait_for "File Mask:"
check_contains "second dialog: title" "$(e2e_row 5)" " C:\\SRC "
check_contains "second dialog: mask" "$(e2e_row 7)" "File Mask:   C:\\SRC\\*.c  "
check "second dialog: the last list" "$(list_rows | head -1)" "list.c       03/04/2021 05:06 C:\\SRC\\LIB\\"
check "second dialog: its count" "$(e2e_counter)" "# Records:    4 "
e2e_keys Escape
e2e_wait_gone "File Mask:"

# A click on the close icon closes the front window; the one behind shows.
e2e_click 55 3
e2e_wait_for "Size: 100 bytes"
check "close icon: the window behind" "$(info_row 6)" "║    main.c                ║"
e2e_click 55 3
e2e_wait_gone "Information"

# The mouse: a click on List lists, the wheel scrolls the list.
e2e_keys M-f Enter
e2e_wait_for "File Mask:"
e2e_type 'C:\GEN\*.h'
e2e_click 14 17
e2e_wait_for "# Records:   12 "
check "list button: first line" "$(list_row 0)" "h01.h        03/04/2021 05:06 C:\\GEN\\"
check "list button: last visible line" "$(list_row 6)" "h07.h        03/04/2021 05:06 C:\\GEN\\"
check "list button: count" "$(e2e_counter)" "# Records:   12 "
wheel_down 30 12
e2e_wait_gone "h03.h"
check "wheel: first line" "$(list_row 0)" "h04.h        03/04/2021 05:06 C:\\GEN\\"
check "wheel: last visible line" "$(list_row 6)" "h10.h        03/04/2021 05:06 C:\\GEN\\"

e2e_keys Escape
e2e_wait_gone "File Mask:"
e2e_keys M-x
check "exit code" "$(e2e_wait_exit)" "0"

e2e_finish
