#!/usr/bin/env bash
# A long search stopped with Esc, then one with Ctrl+C: the status line
# says what is searched and that Esc stops it; Esc stops it at once, the
# list shows what was found, sorted, the counter its count, the status line
# that it stopped; the next Esc closes the finder, and the current
# directory is where it was. Ctrl+C stops the second search the same way.
source "$(dirname "$0")/lib.sh"

e2e_big_dir
tree=$E2E_BIG/long
mkdir -p "$tree/WORK"
# A narrow deep tree is walked one level after another, so its search lasts
# whatever the number of cores: 60,000 levels, a match every 100.
e2e_deep_tree "$tree" 60000 100 'F%d.TXT'

e2e_start 80 25 "QUARVEL_DRIVES=C=$tree"
e2e_open_finder
e2e_type 'C:\*.TXT'
e2e_keys Enter
e2e_wait_for "Searching C:\\*.TXT: " 10
check_contains "the status line keeps its keys" "$(e2e_row 24)" "Alt-X Exit"
e2e_keys Escape
e2e_wait_for "Search stopped:" 2
status=$(e2e_row 24)
count=$(sed -E 's/.*Search stopped: ([0-9]+) found.*/\1/' <<<"$status")
check_contains "the counter shows the count" "$(e2e_row 17)" "# Records:$(printf '%5s' "$count")"
if ((count > 0 && count < 600)); then echo "ok: part of the list ($count)"; else
  echo "FAIL: count $count"; E2E_FAILED=1; fi
# The walk goes one level after another, so what was found is F100, F200,
# ... up to the count; the list shows them sorted by name in plain byte
# order (F100, F1000, F1100, ..., F200), from its first seven rows.
shown=$(e2e_screen | sed -n '10,16p' | awk '$2 ~ /\.TXT$/ {print $2}')
expected=$(for ((i = 1; i <= count; i++)); do echo "F$((i * 100)).TXT"; done | LC_ALL=C sort | sed -n 1,7p)
check "the list shows what was found, sorted" "$shown" "$expected"
check "the finder is still open" "$(e2e_screen | grep -c 'File Mask:')" "1"
# Keys are no longer held: the list answers at once.
e2e_keys Escape
e2e_wait_gone "File Mask:"
check "status line back to its keys" "$(e2e_screen | grep -c 'Search stopped')" "0"
# Ctrl+C stops a search as Esc does.
e2e_keys M-f
e2e_wait_for "Find File..."
e2e_keys Enter
e2e_wait_for "File Mask:"
e2e_type 'C:\*.TXT'
e2e_keys Enter
e2e_wait_for "Searching C:\\*.TXT: " 10
e2e_keys C-c
e2e_wait_for "Search stopped:" 2
count=$(sed -E 's/.*Search stopped: ([0-9]+) found.*/\1/' <<<"$(e2e_row 24)")
if ((count > 0 && count < 600)); then echo "ok: Ctrl+C kept part of the list ($count)"; else
  echo "FAIL: count after Ctrl+C $count"; E2E_FAILED=1; fi
check "the finder is still open after Ctrl+C" "$(e2e_screen | grep -c 'File Mask:')" "1"
e2e_keys Escape
e2e_wait_gone "File Mask:"
e2e_keys M-x
check "exit code" "$(e2e_wait_exit 10)" "0"
e2e_finish
