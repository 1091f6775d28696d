#!/usr/bin/env bash
# The order chosen with Ctrl+S as a user meets it: Print and Save list
# follow the screen, a finder opened again keeps the order and shows the
# same lines, and File, Save list... saves them so too. Then --list --order
# on heaps that hold the list but maybe not its other order: an exit of 0,
# or 2 with a message, never an abort.
source "$(dirname "$0")/lib.sh"

tree=$E2E_TMP/tree
mkdir -p "$tree/sub"
touch -d "2020-01-02 03:04:00" "$tree/a-old.txt"
touch -d "2024-01-02 03:04:00" "$tree/sub/b-new.txt"
touch -d "2022-01-02 03:04:00" "$tree/c-mid.txt"
out=$E2E_TMP/list.txt
printed=$E2E_TMP/printed
newest="$tree/sub/b-new.txt
$tree/c-mid.txt
$tree/a-old.txt"
cd "$tree"
E2E_ARGS="'*.txt'" e2e_start TZ=UTC "QUARVEL_DRIVES=C=$tree" "QUARVEL_LPT1=$printed"
e2e_wait_for "c-mid.txt"
# A click on the list's first line, then Ctrl+S: newest first.
e2e_click 20 9
e2e_keys C-s
e2e_wait_for "newest first"
check_contains "newest first on the screen" "$(e2e_row 9)" "b-new.txt"
e2e_keys M-p
e2e_wait_for "Print file names?"
e2e_keys y
e2e_wait_gone "Print file names?"
for _ in $(seq 50); do [[ -s $printed ]] && break; sleep 0.1; done
check "printed newest first" "$(tr -d '\r\f' <"$printed" | cut -d' ' -f1)" "b-new.txt
c-mid.txt
a-old.txt"
e2e_keys F2
e2e_wait_for "Save List"
e2e_type "$out"
e2e_keys M-l
e2e_wait_for "Saved 3 files in"
check "saved newest first" "$(cat "$out")" "$newest"
e2e_keys Escape
e2e_wait_gone "# Records:"

# Opened again: the same lines in the same order, the title names it.
e2e_open_finder
e2e_wait_for "newest first"
check_contains "the reopened finder's first line" "$(e2e_row 9)" "b-new.txt"
check_contains "the reopened finder's last line" "$(e2e_row 11)" "a-old.txt"
e2e_keys Escape
e2e_wait_gone "# Records:"
rm -f "$out"
e2e_keys M-f
e2e_wait_for "Save list..."
e2e_keys s
e2e_wait_for "Save List"
e2e_type "$out"
e2e_keys Enter
e2e_wait_for "Saved 3 files in"
check "File, Save list... saves newest first" "$(cat "$out")" "$newest"
e2e_keys M-x
check "exit code" "$(e2e_wait_exit)" "0"

# --list --order on heaps from too small for the list to large enough for
# its order: each run ends with 0, or 2 and a message.
big=$E2E_TMP/big
for d in $(seq 0 49); do
  mkdir -p "$big/d$d"
  (cd "$big/d$d" && touch $(seq -f "f%g.txt" 0 199))
done
bad=0
told=0
for k in $(seq 560 8 960); do
  for order in newest size dir; do
    code=0
    QUARVEL_HEAP=${k}K "$QUARVEL_BIN" --list --order $order "$big/*.txt" >"$E2E_TMP/out" \
      2>"$E2E_TMP/err" || code=$?
    lines=$(wc -l <"$E2E_TMP/out")
    if [[ $code == 0 && $lines == 10000 ]]; then continue; fi
    if [[ $code == 2 && -s $E2E_TMP/err ]]; then
      grep -q "not enough memory to put the list" "$E2E_TMP/err" && told=$((told + 1))
      continue
    fi
    echo "QUARVEL_HEAP=${k}K --order $order: exit $code, $lines lines: $(cat "$E2E_TMP/err")"
    bad=1
  done
done
check "every run ends with 0, or 2 and a message" "$bad" "0"
echo "runs told the order had no room: $told"
e2e_finish
