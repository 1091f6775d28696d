#!/usr/bin/env bash
# Boxes after the terminal changes size: one opened while the terminal is
# tiny (F3 on a file that became a FIFO, at 12x4) stands whole and centred
# once it is 80x25 again; at the least heap a storm of resizes that fail
# shows one "Not enough memory" box, which one Enter takes away.
source "$(dirname "$0")/lib.sh"

tree=$E2E_TMP/tree
mkdir -p "$tree/WORK"
touch "$tree/WORK/x.txt"

e2e_resize() {
  e2e_tmux resize-window -x "$1" -y "$2"
  for _ in $(seq 40); do
    [[ $(e2e_screen | wc -l) == "$2" ]] && break
    sleep 0.05
  done
  sleep 0.3
}
# "N:" and row N, for each N.
rows() {
  local y
  for y in "$@"; do echo "$y:$(e2e_row "$y")"; done
}

cd "$tree/WORK"
e2e_start "QUARVEL_DRIVES=C=$tree"
e2e_open_finder
e2e_keys Enter
e2e_wait_for "# Records:    1 "
e2e_keys Tab
rm x.txt
mkfifo x.txt
e2e_resize 12 4
e2e_keys F3
sleep 0.5
e2e_resize 80 25
e2e_wait_for "Not a regular"
check "the box, whole and centred on the finder" "$(rows 5 7 8 9 10 11 12 13 14 15 16 17 19)" \
"5:▒▒▒▒▒▒▒▒▒┌───────────────────────── C:\\WORK ──────────────────────────┐▒▒▒▒▒▒▒▒▒
7:▒▒▒▒▒▒▒▒▒│  File Mask:   *.txt                                      ▐↓│▒▒▒▒▒▒▒▒▒
8:▒▒▒▒▒▒▒▒▒│          ╔═[■]═══════════ Error ════════════════╗          │▒▒▒▒▒▒▒▒▒
9:▒▒▒▒▒▒▒▒▒│  x.txt   ║                                      ║        ▲ │▒▒▒▒▒▒▒▒▒
10:▒▒▒▒▒▒▒▒▒│          ║  Cannot view x.txt: Not a regular    ║        ░ │▒▒▒▒▒▒▒▒▒
11:▒▒▒▒▒▒▒▒▒│          ║  file.                               ║        ░ │▒▒▒▒▒▒▒▒▒
12:▒▒▒▒▒▒▒▒▒│          ║                                      ║        ░ │▒▒▒▒▒▒▒▒▒
13:▒▒▒▒▒▒▒▒▒│          ║                                      ║        ░ │▒▒▒▒▒▒▒▒▒
14:▒▒▒▒▒▒▒▒▒│          ║                 OK    ▄              ║        ░ │▒▒▒▒▒▒▒▒▒
15:▒▒▒▒▒▒▒▒▒│          ║               ▀▀▀▀▀▀▀▀▀              ║        ▼ │▒▒▒▒▒▒▒▒▒
16:▒▒▒▒▒▒▒▒▒│          ╚══════════════════════════════════════╝          │▒▒▒▒▒▒▒▒▒
17:▒▒▒▒▒▒▒▒▒│    List   ▄     Print  ▄    Cancel  ▄    # Records:    1   │▒▒▒▒▒▒▒▒▒
19:▒▒▒▒▒▒▒▒▒└────────────────────────────────────────────────────────────┘▒▒▒▒▒▒▒▒▒"
e2e_keys Enter
e2e_wait_gone "Not a regular"
e2e_keys Escape
e2e_wait_gone "File Mask:"
e2e_keys M-x
check "exit code" "$(e2e_wait_exit)" "0"

e2e_new_server
e2e_start QUARVEL_HEAP=256K
for _ in 1 2 3 4; do
  for size in "120 40" "200 60" "300 100" "90 30" "250 80"; do
    read -r w h <<<"$size"
    e2e_tmux resize-window -x "$w" -y "$h"
    sleep 0.03
  done
done
e2e_resize 80 25
e2e_wait_for "Not enough memory"
sleep 0.5
check "one box for the storm" "$(e2e_screen | grep -c 'Not enough memory')" "1"
e2e_keys Enter
e2e_wait_gone "Not enough memory"
sleep 0.3
check "none after one Enter" "$(e2e_screen | grep -c 'Not enough memory')" "0"
e2e_keys M-x
check "exit code at the least heap" "$(e2e_wait_exit)" "0"
e2e_finish
