#!/usr/bin/env bash
# Windows on the desktop as a user meets them: the front one is the active
# one after a second finder session, Alt+F3, Ctrl+F4 and Esc close windows,
# F6 and Shift+F6 cycle them, and the finder keeps its own layout after the
# terminal was briefly narrower than it.
source "$(dirname "$0")/lib.sh"
export LC_ALL=C.UTF-8  # substrings below count characters, not bytes

tree=$E2E_TMP/tree
mkdir -p "$tree/WORK"
printf 'a' >"$tree/WORK/a.txt"
printf 'bb' >"$tree/WORK/b.txt"
printf 'ccc' >"$tree/WORK/c.txt"

# Information windows take columns 52 to 79, rows 3 to 18; the finder's
# counter is on row 17.
info_row() { local row; row=$(e2e_row "$1"); echo "${row:52:28}"; }
active_top="╔═[■]══ Information ═══════╗"
# Opens the finder, lists, and opens the Information window of list line N.
open_info() {
  e2e_keys M-f Enter
  e2e_wait_for "File Mask:"
  # A finder opened again shows the last list, the mask focused; a new
  # search takes the focus to its list's first line.
  if e2e_screen | grep -qF "# Records:    3 "; then
    e2e_keys Tab
  else
    e2e_keys Enter
    e2e_wait_for "# Records:    3 "
  fi
  local i
  for ((i = 0; i < $1; i++)); do e2e_keys Down; done
  e2e_keys Space
  e2e_wait_for "Size: $(($1 + 1)) bytes"
  # F6 back to the finder, which Esc closes; the window stays.
  e2e_keys F6 Escape
  e2e_wait_gone "File Mask:"
}

cd "$tree/WORK"
e2e_start TZ=UTC "QUARVEL_DRIVES=C=$tree"

# Two finder sessions, one window each: the second, in front, is active.
open_info 0
open_info 1
check "front window active after a second session" "$(info_row 3)" "$active_top"
check "front window is the second" "$(info_row 6)" "║    b.txt                 ║"
# Its close icon answers at once.
e2e_click 55 3
e2e_wait_for "Size: 1 bytes"
check "close icon: the one behind, active" "$(info_row 3)" "$active_top"

# F6 brings the window at the back to the front, Shift+F6 sends the front
# one to the back.
open_info 2
e2e_keys F6
e2e_wait_for "Size: 1 bytes"
check "F6: the back window in front" "$(info_row 6)" "║    a.txt                 ║"
check "F6: and active" "$(info_row 3)" "$active_top"
e2e_keys S-F6
e2e_wait_for "Size: 3 bytes"
check "Shift+F6: the next one in front" "$(info_row 6)" "║    c.txt                 ║"

# Alt+F3, Ctrl+F4 and Esc each close the active window.
e2e_keys M-F3
e2e_wait_for "Size: 1 bytes"
check "Alt+F3 closes the front window" "$(info_row 6)" "║    a.txt                 ║"
open_info 1
e2e_keys C-F4
e2e_wait_for "Size: 1 bytes"
check "Ctrl+F4 closes the front window" "$(info_row 6)" "║    a.txt                 ║"
e2e_keys Escape
e2e_wait_gone "Information"

# The finder, squeezed by a narrow terminal, gets its own layout back.
e2e_keys M-f Enter
e2e_wait_for "File Mask:"
e2e_keys Enter
e2e_wait_for "# Records:    3 "
e2e_tmux resize-window -x 50 -y 25
e2e_wait_gone "# Records:"
e2e_tmux resize-window -x 80 -y 25
e2e_wait_for "# Records:    3 "
check "finder after a narrow screen: mask row" "$(e2e_row 7)" \
  "▒▒▒▒▒▒▒▒▒║  File Mask:   *.txt                                      ▐↓║▒▒▒▒▒▒▒▒▒"
check "finder after a narrow screen: buttons row" "$(e2e_row 17)" \
  "▒▒▒▒▒▒▒▒▒║    List   ▄     Print  ▄    Cancel  ▄    # Records:    3   ║▒▒▒▒▒▒▒▒▒"
e2e_keys Escape
e2e_wait_gone "File Mask:"

e2e_keys M-x
check "exit code" "$(e2e_wait_exit)" "0"

e2e_finish
