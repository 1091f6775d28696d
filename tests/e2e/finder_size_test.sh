#!/usr/bin/env bash
# The finder as large as the terminal: F5 zooms it and the list shows a long
# directory whole, at 80x25 and at 200x60; its corner makes it larger; a
# terminal shrunk after start to the least size keeps its buttons and its
# counter on the screen; and the next finder opens zoomed after a zoomed one.
source "$(dirname "$0")/lib.sh"

tree=$E2E_TMP/tree
long=a_directory_with_a_long_name_that_goes_on
mkdir -p "$tree/WORK/SUB/$long"
touch "$tree/WORK/x.txt" "$tree/WORK/SUB/$long/notes.txt"
touch -d "2021-03-04 05:06" "$tree/WORK/x.txt" "$tree/WORK/SUB/$long/notes.txt"

# e2e_resize W H: the pane takes the size and the program lays out for it.
e2e_resize() {
  e2e_tmux resize-window -x "$1" -y "$2"
  for _ in $(seq 40); do
    [[ $(e2e_screen | wc -l) == "$2" && $(e2e_row $(($2 - 1))) == *"F10 Menu"* ]] && break
    sleep 0.05
  done
  sleep 0.2
}
# A drag with the left button from one cell to another (SGR mouse reports).
e2e_drag() {
  e2e_tmux send-keys -l $'\e'"[<0;$(($1 + 1));$(($2 + 1))M"
  e2e_tmux send-keys -l $'\e'"[<32;$(($3 + 1));$(($4 + 1))M"
  e2e_tmux send-keys -l $'\e'"[<0;$(($3 + 1));$(($4 + 1))m"
}
# "N:" and row N with its trailing blanks gone.
rows() {
  local y
  for y in "$@"; do
    local row
    row=$(e2e_row "$y")
    echo "$y:${row%"${row##*[! ]}"}"
  done
}

cd "$tree/WORK"
TZ=UTC e2e_start "QUARVEL_DRIVES=C=$tree" TZ=UTC
e2e_open_finder
e2e_keys Enter
e2e_wait_for "# Records:    2 "

# At its own size the long directory is cut.
check "own size" "$(rows 9)" \
  "9:▒▒▒▒▒▒▒▒▒║  notes.txt    03/04/2021 05:06 C:\\WORK\\SUB\\a_directory_wi▲ ║▒▒▒▒▒▒▒▒▒"

e2e_keys F5
e2e_wait_for "╔═[■]══════════════════════════════ C:\\WORK"
# Zoomed, the list stands in columns under a header.
check "zoomed at 80x25" "$(rows 1 4 5 6 19 21 23)" "1:╔═[■]══════════════════════════════ C:\\WORK ═══════════════════════════════[↑]═╗
4:║  Name        Size  Date       Time   Directory                               ║
5:║  notes.txt      0  03/04/2021 05:06  C:\\WORK\\SUB\\a_directory_with_a_long_na▲ ║
6:║  x.txt          0  03/04/2021 05:06  C:\\WORK\\                              ■ ║
19:║                                                                            ▼ ║
21:║    List   ▄     Print  ▄    Cancel  ▄                      # Records:    2   ║
23:╚═════════════════════════════════════════════════════════════════════════════─┘"

e2e_resize 200 60
check_contains "zoomed at 200x60: the directory whole" "$(e2e_row 5)" \
  "║  notes.txt      0  03/04/2021 05:06  C:\\WORK\\SUB\\$long\\      "
check_contains "zoomed at 200x60: the counter at the bottom right" "$(e2e_row 56)" \
  "                # Records:    2   ║"
check_contains "zoomed at 200x60: the buttons at the bottom" "$(e2e_row 56)" \
  "║    List   ▄     Print  ▄    Cancel  ▄     "
last=$(e2e_row 58)
check "zoomed at 200x60: the frame's last row" "${last:0:3}…${last: -3}" "╚══…═─┘"

# Back to its own size, centred on the large screen; then larger by its
# lower right corner.
e2e_keys F5
e2e_wait_for "╔═[■]═════════════════════ C:\\WORK"
check_contains "unzoomed at 200x60" "$(e2e_row 22)" \
  "▒╔═[■]═════════════════════ C:\\WORK ══════════════════════[↑]═╗▒"
e2e_drag 130 36 199 58
e2e_wait_for "$long\\"
check_contains "grown by its corner" "$(e2e_row 26)" \
  "║  notes.txt      0  03/04/2021 05:06  C:\\WORK\\SUB\\$long\\  "
check_contains "grown: the counter at the corner" "$(e2e_row 56)" "# Records:    2   ║"

# The least size the program takes, after start.
e2e_resize 80 25
e2e_keys Escape
e2e_wait_gone "File Mask:"
e2e_open_finder
e2e_keys Enter
e2e_wait_for "# Records:    2 "
e2e_resize 64 18
check "shrunk to 64x18" "$(rows 1 2 13 15 16)" "1:▒╔═[■]═════════════════════ C:\\WORK ══════════════════════[↑]═╗▒
2:▒║                                                            ║▒
13:▒║    List   ▄     Print  ▄    Cancel  ▄    # Records:    2   ║▒
15:▒╚═══════════════════════════════════════════════════════════─┘▒
16:▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒"
check_contains "shrunk to 64x18: the finder's keys that fit" "$(e2e_row 17)" \
  " F1 Help F2 Save F3 View F4 Edit Alt-X Exit  "
e2e_resize 80 25
check_contains "back at 80x25, where it opened" "$(e2e_row 5)" \
  "▒▒▒▒▒▒▒▒▒╔═[■]═════════════════════ C:\\WORK ══════════════════════[↑]═╗▒▒▒▒▒▒▒▒▒"

# Closed zoomed, the next one opens zoomed.
e2e_keys F5
e2e_wait_for "╔═[■]══════════════════════════════ C:\\WORK"
e2e_keys Escape
e2e_wait_gone "File Mask:"
e2e_open_finder
check_contains "the next finder opens zoomed" "$(e2e_row 1)" \
  "╔═[■]══════════════════════════════ C:\\"
e2e_keys Escape
e2e_wait_gone "File Mask:"
e2e_keys M-x
check "exit code" "$(e2e_wait_exit)" "0"
e2e_finish
