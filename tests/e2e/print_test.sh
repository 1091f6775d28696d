#!/usr/bin/env bash
# Printing the list as a user does it: Print, the question, the bytes the
# printer receives; and a printer that fails, with Retry and Cancel.
source "$(dirname "$0")/lib.sh"

tree=$E2E_TMP/tree
mkdir -p "$tree/docs"
touch -d "2024-05-06 07:08" "$tree/docs/b.txt" "$tree/a.txt"
out=$E2E_TMP/printer.out

# Opens the finder and lists *.txt; waits until FIRST shows in the list.
open_and_list() {
  e2e_open_finder
  e2e_keys Enter
  e2e_wait_for "$1"
}

e2e_start TZ=UTC "QUARVEL_DRIVES=C=$tree" "QUARVEL_LPT1=$out"
open_and_list a.txt

# No writes nothing.
e2e_keys M-p
e2e_wait_for "Print file names?"
check_contains "question title" "$(e2e_screen)" "Please answer Yes or No"
e2e_keys n
e2e_wait_gone "Print file names?"
check "No prints nothing" "$(wc -c <"$out")" "0"

# Yes prints the lines shown, each with CR LF, then a form feed.
e2e_keys M-p
e2e_wait_for "Print file names?"
e2e_keys Enter
e2e_wait_gone "Print file names?"
expected=$(printf 'a.txt        05/06/2024 07:08 C:\\\r\nb.txt        05/06/2024 07:08 C:\\docs\\\r\n\f' | od -c)
for _ in 1 2 3 4 5 6 7 8 9 10; do [[ -s $out ]] && break; sleep 0.1; done
check "printout bytes" "$(od -c <"$out")" "$expected"
# The dialog is still there and works.
e2e_keys Escape
e2e_wait_gone "# Records:"
e2e_keys M-x
check "exit code" "$(e2e_wait_exit)" "0"
e2e_cleanup

# A printer that cannot be written: the box names the device and the
# reason; Cancel stops the printout and the finder goes on.
E2E_SOCKET="quarvel-e2e-$$-full"
E2E_TMP=$(mktemp -d)
mkdir -p "$E2E_TMP/tree" && touch "$E2E_TMP/tree/x.txt"
tree=$E2E_TMP/tree
e2e_start TZ=UTC "QUARVEL_DRIVES=C=$tree" "QUARVEL_LPT1=/dev/full"
open_and_list x.txt
e2e_keys M-p
e2e_wait_for "Print file names?"
e2e_keys y
e2e_wait_for "LPT1"
screen=$(e2e_screen)
check_contains "error names the reason" "$screen" "No space left on device"
check_contains "retry offered" "$screen" "Retry"
e2e_keys M-r
e2e_wait_for "LPT1"  # retried, failed again, asked again
e2e_keys Escape
e2e_wait_gone "No space left"
check_contains "finder still open" "$(e2e_screen)" "# Records:"
e2e_keys Escape
e2e_wait_gone "# Records:"
e2e_keys M-x
check "exit code after a failed printout" "$(e2e_wait_exit)" "0"

e2e_finish
