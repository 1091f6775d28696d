#!/usr/bin/env bash
# Masks as a user types them: slashes separate as backslashes do, and a mask
# that names no drive, goes above a root or finds nothing because of a blank
# at its end says so.
source "$(dirname "$0")/lib.sh"

tree=$E2E_TMP/tree
mkdir -p "$tree/WORK" "$tree/SRC/LIB"
: >"$tree/SRC/main.c"
: >"$tree/SRC/LIB/list.c"
: >"$tree/WORK/todo.txt"

# mask TEXT: types TEXT into the mask line in place of what it held, and
# lists. Alt+F, its label's key, goes back to the line from the list.
mask() {
  local i
  e2e_keys M-f End
  for ((i = 0; i < 44; i++)); do e2e_keys BSpace; done
  e2e_type "$1"
  e2e_keys Enter
}

cd "$tree/WORK"
e2e_start TZ=UTC "QUARVEL_DRIVES=C=$tree"
e2e_open_finder

mask '/SRC/*.c'
e2e_wait_for "# Records:    2 "
check_contains "a slash mask searches its directory" "$(e2e_row 5)" " C:\\SRC "
check_contains "first match" "$(e2e_screen)" "list.c"
check_contains "second match" "$(e2e_screen)" "main.c"

mask 'c:/src/lib/*.C'
e2e_wait_for "# Records:    1 "
check_contains "drive, slashes and case" "$(e2e_row 5)" " C:\\SRC\\LIB "

# Each refusal is a message box; Enter closes it and the dialog goes on.
refusal() {
  local name=$1 typed=$2 text=$3
  mask "$typed"
  e2e_wait_for "$text"
  check_contains "$name" "$(e2e_screen)" "$text"
  e2e_keys Enter
  e2e_wait_gone "$text"
  check "$name: nothing listed" "$(e2e_counter)" "# Records:    0 "
}
refusal "not a drive" '1:\*.*' "1: is not a drive."
refusal "above the root" 'C:\..\..\*.txt' "it goes above the root of its drive."
refusal "leading blank" ' *.txt' "the mask begins with a blank"
refusal "trailing blank" '*.c ' "the mask ends with a blank"

# Without the blank, the same mask finds the file.
mask '*.txt'
e2e_wait_for "# Records:    1 "
check_contains "found without the blank" "$(e2e_screen)" "todo.txt"
e2e_keys Escape
e2e_wait_gone "File Mask:"
e2e_keys M-x
check "exit code" "$(e2e_wait_exit)" "0"

e2e_finish
