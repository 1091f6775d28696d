#!/usr/bin/env bash
# The clock and the free-heap count as a user sees them: in the corners, the
# clock keeping the wall clock's time, both following a resized terminal.
source "$(dirname "$0")/lib.sh"

# Seconds since midnight of an hh:mm:ss text.
seconds_of() { local IFS=:; set -- $1; echo $((10#$1 * 3600 + 10#$2 * 60 + 10#$3)); }

# check_clock NAME WIDTH: the clock in the last 9 columns of the top row
# shows the wall clock's time (read just before and just after the pane).
check_clock() {
  local name=$1 width=$2 before after top shown i
  for ((i = 0; i < 40; i++)); do
    before=$(date +%T)
    top=$(e2e_row 0)
    after=$(date +%T)
    shown=${top:$((width - 9)):8}
    if [[ $shown =~ ^[0-2][0-9]:[0-5][0-9]:[0-5][0-9]$ ]]; then
      local s b a
      s=$(seconds_of "$shown") b=$(seconds_of "$before") a=$(seconds_of "$after")
      # The pane may be read a moment before the program's next redraw.
      if ((s == b || s == a || s == (b + 86399) % 86400)); then
        echo "ok: $name: clock $shown (wall clock $before..$after)"
        return
      fi
    fi
    sleep 0.05
  done
  echo "FAIL: $name: clock [$shown], wall clock $before..$after"
  E2E_FAILED=1
}

# check_heap NAME WIDTH HEIGHT: a number (of bytes, or with K, M or G when
# it is longer than 9 digits) right-aligned in the 9 columns that end one
# before the right edge of the bottom row.
check_heap() {
  local name=$1 width=$2 height=$3 bottom field
  bottom=$(e2e_row $((height - 1)))
  field=${bottom:$((width - 10)):9}
  if [[ $field =~ ^\ *[0-9]+[KMG]?$ && ${#field} == 9 ]]; then
    echo "ok: $name: free heap [$field]"
  else
    echo "FAIL: $name: free heap [$field] in [$bottom]"
    E2E_FAILED=1
  fi
}

e2e_start
check_clock "80x25" 80
check_heap "80x25" 80 25
free=$(e2e_row 24 | cut -c71-79 | tr -d ' ')
# The default limit: a quarter of the machine's memory, at least 512M. The
# count shows it less what the program holds (a few megabytes at most).
memory=$(($(getconf _PHYS_PAGES) * $(getconf PAGE_SIZE)))
limit=$((memory / 4 > 512 << 20 ? memory / 4 : 512 << 20))
bytes_of() {
  case $1 in
    *K) echo $((${1%K} << 10)) ;;
    *M) echo $((${1%M} << 20)) ;;
    *G) echo $((${1%G} << 30)) ;;
    *) echo "$1" ;;
  esac
}
free_bytes=$(bytes_of "$free")
check "free heap within the default limit" \
  "$((free_bytes > limit - (64 << 20) && free_bytes <= limit))" "1"

# The clock moves on by itself while the program waits for input, and the
# idle program allocates nothing: the count stays.
first=$(e2e_row 0 | cut -c72-79)
e2e_wait_gone "$first" 3
check_clock "ticking" 80
check "free heap steady while idle" "$(e2e_row 24 | cut -c71-79 | tr -d ' ')" "$free"
# ...and while a modal box waits.
e2e_keys M-a Enter
e2e_wait_for "Oxlenby"
shown=$(e2e_row 0 | cut -c72-79)
e2e_wait_gone "$shown" 3
check_clock "with the About box open" 80
e2e_keys Escape
e2e_wait_gone "Oxlenby"

# A resized terminal: both keep to their corners.
e2e_tmux resize-window -x 100 -y 30
e2e_wait_for "F10 Menu"
for ((i = 0; i < 40; i++)); do
  [[ $(e2e_screen | wc -l) == 30 ]] && break
  sleep 0.05
done
check_clock "100x30" 100
check_heap "100x30" 100 30

e2e_keys M-x
check "exit code" "$(e2e_wait_exit)" "0"

# A search fills the list and takes memory; closing the dialog frees it.
# Both show in the count at the next idle moment.
mkdir -p "$E2E_TMP/tree/sub"
for i in $(seq 1 40); do
  touch "$E2E_TMP/tree/note$i.txt" "$E2E_TMP/tree/sub/file$i.txt"
done
heap_now() { e2e_row 24 | cut -c71-79 | tr -d ' '; }
# wait_heap_change OLD: waits for the count to differ from OLD; prints it.
wait_heap_change() {
  local i now
  for ((i = 0; i < 60; i++)); do
    now=$(heap_now)
    if [[ $now != "$1" ]]; then echo "$now"; return; fi
    sleep 0.05
  done
  echo "$1"
}
e2e_new_server
rm -f "$E2E_TMP/exit"
# A limit whose count fits the 9 columns in bytes, so that a small search
# shows in it.
(cd "$E2E_TMP/tree" && e2e_start QUARVEL_HEAP=512M)
e2e_keys M-f
e2e_wait_for "Find File..."
e2e_keys f
e2e_wait_for "# Records:"
opened=$(heap_now)
e2e_keys Enter
e2e_wait_for "file1.txt"
searched=$(wait_heap_change "$opened")
check "free heap falls after the search" "$((searched < opened))" "1"
e2e_keys Escape
e2e_wait_gone "# Records:"
closed=$(wait_heap_change "$searched")
check "free heap rises when the dialog closes" "$((closed > searched))" "1"
e2e_keys M-x
check "exit code after the search" "$(e2e_wait_exit)" "0"

# A smaller heap limit shows in the count.
e2e_new_server
rm -f "$E2E_TMP/exit"
e2e_start "QUARVEL_HEAP=4M"
free=$(e2e_row 24 | cut -c71-79 | tr -d ' ')
check "free heap under a 4M limit" "$((free > 0 && free < 4194304))" "1"

e2e_finish
