#!/usr/bin/env bash
# Save list as a user does it: F2 in the finder, a name and the CSV form;
# File, Save list... afterwards for the finder's last list, replacing the
# file after a Yes; through a link that names no file yet, the file is made
# and the link stays, and the status line names the file as it was typed.
source "$(dirname "$0")/lib.sh"

tree=$E2E_TMP/tree
mkdir -p "$tree/docs"
touch -d "2024-05-06 07:08:10" "$tree/a.txt" "$tree/docs/b,c.txt"
out=$E2E_TMP/list.csv
cd "$tree"
home=$E2E_TMP/home
mkdir -p "$home"
E2E_ARGS="'*.txt'" e2e_start TZ=UTC "QUARVEL_DRIVES=C=$tree" "HOME=$home"
e2e_wait_for "b,c.txt"
e2e_keys F2
e2e_wait_for "Save List"
e2e_type "$out"
e2e_keys M-s
e2e_wait_for "Saved 2 files in"
check "the CSV" "$(cat "$out")" "name,modified,size,directory
a.txt,2024-05-06T07:08:10,0,$tree
\"b,c.txt\",2024-05-06T07:08:10,0,$tree/docs"
e2e_keys Escape
e2e_wait_gone "# Records:"

# The finder is closed: File, Save list... saves its last list.
e2e_keys M-f
e2e_wait_for "Save list..."
e2e_keys s
e2e_wait_for "Save List"
e2e_type "$out"
e2e_keys Enter
e2e_wait_for "Replace"
e2e_keys y
e2e_wait_for "Saved 2 files in"
check "replaced by the paths" "$(cat "$out")" "$tree/a.txt
$tree/docs/b,c.txt"

ln -s "$E2E_TMP/made.txt" "$home/l~ist.txt"
e2e_keys M-f
e2e_wait_for "Save list..."
e2e_keys s
e2e_wait_for "Save List"
e2e_keys C-y
e2e_type "~/l~ist.txt"
e2e_keys Enter
e2e_wait_for "Saved 2 files in"
check_contains "the status line names the file as typed" "$(e2e_row 24)" \
  "Saved 2 files in ~/l~ist.txt"
check "the link stays" "$(readlink "$home/l~ist.txt")" "$E2E_TMP/made.txt"
check "the file it names is made" "$(cat "$E2E_TMP/made.txt" 2>/dev/null)" "$tree/a.txt
$tree/docs/b,c.txt"
e2e_keys M-x
check "exit code" "$(e2e_wait_exit)" "0"
e2e_finish
