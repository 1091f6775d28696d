#!/usr/bin/env bash
# A tree deeper than the program's stack allows for a walk that recurses:
# the program either lists it or, should it crash, gives the terminal back
# in its normal mode. The stack is made small so that a few thousand levels
# are deep enough.
source "$(dirname "$0")/lib.sh"

tree=$E2E_TMP/tree
deep=$tree/$(printf 'd/%.0s' $(seq 1800))
mkdir -p "$deep"
touch "$deep/deepest.txt"

E2E_PREFIX="ulimit -s 256; " e2e_start "QUARVEL_DRIVES=C=$tree"
e2e_open_finder
e2e_type "deepest.txt"
e2e_keys Enter
for _ in $(seq 200); do
  [[ -s $E2E_TMP/exit ]] && break
  e2e_screen | grep -qE "deepest\.txt +[0-9]{2}/" && break
  sleep 0.05
done
if [[ -s $E2E_TMP/exit ]]; then
  echo "the program ended with $(cat "$E2E_TMP/exit")"
else
  check "the deepest file is listed" "$(e2e_screen | grep -cE 'deepest\.txt +[0-9]{2}/')" "1"
  e2e_keys Escape
  e2e_wait_gone "# Records:"
  e2e_keys M-x
  check "exit code" "$(e2e_wait_exit)" "0"
fi
check "terminal back in normal mode" "$(e2e_modes)" "0 0"
e2e_finish
