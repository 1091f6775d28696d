#!/usr/bin/env bash
# Acting on a found file: F3 views a listed file of 300 lines to its end,
# Esc and Alt+F3 go back to the finder, F4 hands the terminal to $EDITOR on
# the file and the finder comes back whole.
source "$(dirname "$0")/lib.sh"

tree=$E2E_TMP/tree
mkdir -p "$tree/WORK"
for ((i = 1; i <= 300; i++)); do echo "line $i"; done >"$tree/WORK/lines.txt"

# The editor notes its arguments and shows itself for a moment.
editor=$E2E_TMP/editor
cat >"$editor" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$@" > "$E2E_TMP/edited"
printf 'EDITOR RUNNING'
sleep 0.5
SCRIPT
chmod +x "$editor"

# The viewer fills the desktop: its title on row 1, its text on rows 2 to 22
# from column 1.
viewer_row() { local row; row=$(e2e_row "$1"); row=${row:1:20}; echo "${row%"${row##*[! ]}"}"; }

cd "$tree/WORK"
e2e_start "QUARVEL_DRIVES=C=$tree" "VISUAL=" "EDITOR=$editor"

e2e_keys M-f
e2e_wait_for "Find File..."
e2e_keys Enter
e2e_wait_for "File Mask:"
e2e_keys Enter
e2e_wait_for "# Records:    1 "
e2e_keys Tab

e2e_keys F3
e2e_wait_for "line 21"
check_contains "the viewer is titled with the file's name" "$(e2e_row 1)" " lines.txt "
check "first row" "$(viewer_row 2)" "line 1"
e2e_keys PageDown
e2e_wait_for "line 42"
check "a page down" "$(viewer_row 2)" "line 22"
e2e_keys C-End
e2e_wait_for "line 300"
check "the last line at the bottom" "$(viewer_row 22)" "line 300"
check "the last page" "$(viewer_row 2)" "line 280"

e2e_keys Escape
e2e_wait_gone "line 300"
e2e_wait_for "File Mask:"
check_contains "back in the finder's list" "$(e2e_screen)" "lines.txt"

# Alt+F3 closes a viewer as any window; the list keeps its line.
e2e_keys F3
e2e_wait_for "line 21"
e2e_keys M-F3
e2e_wait_gone "line 21"
check_contains "Alt+F3: back in the finder" "$(e2e_screen)" "File Mask:"

e2e_keys F4
e2e_wait_for "EDITOR RUNNING"
e2e_wait_for "File Mask:"
check "the editor got the file's host path" "$(cat "$E2E_TMP/edited")" "$tree/WORK/lines.txt"
check_contains "the finder is whole again" "$(e2e_screen)" "# Records:    1 "
check_contains "the status line too" "$(e2e_row 24)" "Alt-X Exit"

e2e_keys Escape
e2e_wait_gone "File Mask:"
e2e_keys M-x
check "exit code" "$(e2e_wait_exit)" "0"
e2e_finish
