#!/usr/bin/env bash
# Names hold any byte but the slash: in the printout a control byte of a
# name prints as "?", so each entry stays one line and no name sends the
# printer a command. A printer command gets printouts larger than the heap.
source "$(dirname "$0")/lib.sh"

tree=$E2E_TMP/tree
mkdir -p "$tree"
: >"$tree/two"$'\n'"lines.txt"
: >"$tree/"$'\e'"[2Jclear.txt"
touch -d "2024-05-06 07:08" "$tree/"*
out=$E2E_TMP/printer.out

e2e_start TZ=UTC "QUARVEL_DRIVES=C=$tree" "QUARVEL_LPT1=$out"
e2e_open_finder
e2e_keys Enter
e2e_wait_for "# Records:    2 "
e2e_keys M-p
e2e_wait_for "Print file names?"
e2e_keys Enter
e2e_wait_gone "Print file names?"
for _ in 1 2 3 4 5 6 7 8 9 10; do [[ -s $out ]] && break; sleep 0.1; done
expected=$(printf '?[2Jclear.txt 05/06/2024 07:08 C:\\\r\ntwo?lines.txt 05/06/2024 07:08 C:\\\r\n\f' | od -c)
check "control bytes print as ?" "$(od -c <"$out")" "$expected"
e2e_keys Escape
e2e_wait_gone "# Records:"
e2e_keys M-x
check "exit code" "$(e2e_wait_exit)" "0"
e2e_cleanup

# A small heap, a list of long lines that takes half of it, and a printer
# command: the printout, larger than what is left of the heap, streams to
# the command whole.
E2E_SOCKET="quarvel-e2e-$$-heap"
E2E_TMP=$(mktemp -d)
deep=$(printf 'd%.0s' $(seq 200))
tree=$E2E_TMP/tree
mkdir -p "$tree/$deep"
(cd "$tree/$deep" && for i in $(seq 1000 3499); do : >"file_$i.txt"; done)
out=$E2E_TMP/printer.out
e2e_start TZ=UTC QUARVEL_HEAP=2M "QUARVEL_DRIVES=C=$tree" "'QUARVEL_LPT1=|tee $out'"
e2e_open_finder
e2e_keys Enter
e2e_wait_for "# Records: 2500 " 20
e2e_keys M-p
e2e_wait_for "Print file names?"
e2e_keys Enter
e2e_wait_gone "Print file names?"
for _ in $(seq 50); do [[ $(tail -c 1 "$out" 2>/dev/null | od -An -c) == *'\f'* ]] && break; sleep 0.1; done
check "every line printed" "$(tr -cd '\n' <"$out" | wc -c)" "2500"
check "form feed last" "$(tail -c 3 "$out" 2>/dev/null | od -An -c | tr -d ' ')" '\r\n\f'
e2e_keys Escape
e2e_wait_gone "# Records:"
e2e_keys M-x
check "exit code with a small heap" "$(e2e_wait_exit)" "0"

e2e_finish
